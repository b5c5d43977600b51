#include "platform/http/curl_api.hpp"

#include <mutex>
#include <string>

#include "platform/dl/dl.hpp"

namespace skyherd::http {
namespace {

CurlApi loaded{};

using dl::Resolve;

bool resolveAll(void* lib, CurlApi& api) {
  return Resolve(lib, "curl_global_init", api.global_init) && Resolve(lib, "curl_easy_init", api.easy_init) &&
         Resolve(lib, "curl_easy_cleanup", api.easy_cleanup) && Resolve(lib, "curl_easy_setopt", api.easy_setopt) &&
         Resolve(lib, "curl_easy_perform", api.easy_perform) && Resolve(lib, "curl_easy_getinfo", api.easy_getinfo) &&
         Resolve(lib, "curl_easy_strerror", api.easy_strerror) && Resolve(lib, "curl_slist_append", api.slist_append) &&
         Resolve(lib, "curl_slist_free_all", api.slist_free_all) && Resolve(lib, "curl_url", api.url) &&
         Resolve(lib, "curl_url_cleanup", api.url_cleanup) && Resolve(lib, "curl_url_set", api.url_set) &&
         Resolve(lib, "curl_url_get", api.url_get) && Resolve(lib, "curl_url_strerror", api.url_strerror) &&
         Resolve(lib, "curl_free", api.free);
}

errors::Error loadError() { return dl::LoadError("libcurl"); }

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
