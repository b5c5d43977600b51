#pragma once
// libcurl, opened on the first HTTP call instead of at start-up, so that commands which make no
// exchange do not pay for loading it and the many libraries it depends on. <curl/curl.h> serves
// for types and constants only: every call goes through the table below. Included only by the
// few .cpp files that talk to libcurl.
#include <curl/curl.h>

#include "platform/errors/error.hpp"

namespace skyherd::http {

struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_url_strerror) url_strerror;
  decltype(&::curl_free) free;
  decltype(&::curl_version_info) version_info;
};

// Opens the shared library `file` and resolves every function of the table from it; fails with
// "cannot load libcurl: <reason>", leaving `api` as it was and the library closed.
errors::Error OpenCurl(const char* file, CurlApi& api);

// The functions of libcurl.so.4, opened and set up (its global set-up) on the first call, once
// per process and safe from any thread; every call gives the first call's result. The only way
// to the table: `api` points at it on success and is null with the error.
errors::Error LoadCurl(const CurlApi*& api);

}  // namespace skyherd::http
