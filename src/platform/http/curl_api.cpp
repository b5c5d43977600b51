#include "platform/http/curl_api.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace skyherd::http {
namespace {

CurlApi loaded{};

template <class F>
bool resolve(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

bool resolveAll(void* lib, CurlApi& api) {
  return resolve(lib, "curl_global_init", api.global_init) && resolve(lib, "curl_easy_init", api.easy_init) &&
         resolve(lib, "curl_easy_cleanup", api.easy_cleanup) && resolve(lib, "curl_easy_setopt", api.easy_setopt) &&
         resolve(lib, "curl_easy_perform", api.easy_perform) && resolve(lib, "curl_easy_getinfo", api.easy_getinfo) &&
         resolve(lib, "curl_easy_strerror", api.easy_strerror) && resolve(lib, "curl_slist_append", api.slist_append) &&
         resolve(lib, "curl_slist_free_all", api.slist_free_all) && resolve(lib, "curl_url", api.url) &&
         resolve(lib, "curl_url_cleanup", api.url_cleanup) && resolve(lib, "curl_url_set", api.url_set) &&
         resolve(lib, "curl_url_get", api.url_get) && resolve(lib, "curl_url_strerror", api.url_strerror) &&
         resolve(lib, "curl_free", api.free);
}

errors::Error loadError() {
  const char* why = dlerror();
  return errors::New(std::string("cannot load libcurl: ") + (why ? why : "unknown reason"));
}

}  // namespace

errors::Error OpenCurl(const char* file, CurlApi& api) {
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return loadError();
  if (!resolveAll(lib, api)) {
    auto err = loadError();
    dlclose(lib);
    return err;
  }
  return {};  // stays open for the life of the process
}

errors::Error LoadCurl() {
  static std::once_flag once;
  static errors::Error result;
  std::call_once(once, [] {
    result = OpenCurl("libcurl.so.4", loaded);
    if (!result && loaded.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      result = errors::New("cannot load libcurl: its global set-up failed");
  });
  return result;
}

const CurlApi& Curl() { return loaded; }

}  // namespace skyherd::http
