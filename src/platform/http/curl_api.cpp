#include "platform/http/curl_api.hpp"

#include "platform/dl/dl.hpp"

namespace skyherd::http {
namespace {

using dl::Resolve;

bool resolveAll(void* lib, CurlApi& api) {
  return Resolve(lib, "curl_global_init", api.global_init) && Resolve(lib, "curl_easy_init", api.easy_init) &&
         Resolve(lib, "curl_easy_cleanup", api.easy_cleanup) && Resolve(lib, "curl_easy_setopt", api.easy_setopt) &&
         Resolve(lib, "curl_easy_perform", api.easy_perform) && Resolve(lib, "curl_easy_getinfo", api.easy_getinfo) &&
         Resolve(lib, "curl_easy_strerror", api.easy_strerror) && Resolve(lib, "curl_slist_append", api.slist_append) &&
         Resolve(lib, "curl_slist_free_all", api.slist_free_all) && Resolve(lib, "curl_url", api.url) &&
         Resolve(lib, "curl_url_cleanup", api.url_cleanup) && Resolve(lib, "curl_url_set", api.url_set) &&
         Resolve(lib, "curl_url_get", api.url_get) && Resolve(lib, "curl_url_strerror", api.url_strerror) &&
         Resolve(lib, "curl_free", api.free) && Resolve(lib, "curl_version_info", api.version_info);
}

errors::Error openAndSetUp(CurlApi& api) {
  if (auto err = OpenCurl("libcurl.so.4", api)) return err;
  if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return errors::New("cannot load libcurl: its global set-up failed");
  return {};
}

}  // namespace

errors::Error OpenCurl(const char* file, CurlApi& api) { return dl::Open(file, "libcurl", resolveAll, api); }

errors::Error LoadCurl(const CurlApi*& api) { return dl::LoadOnce<CurlApi, openAndSetUp>(api); }

}  // namespace skyherd::http
