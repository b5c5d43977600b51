/*
 * Parses and resolves URLs through libcurl's URL API, which is loaded at run time through
 * LoadCurl, and percent-escapes text for hosts, path segments and query components. Each parse or
 * resolve makes a fresh libcurl URL handle whose deleter frees it through the same loaded API. It
 * reads the wanted parts back as owned strings and turns a libcurl failure into an error that
 * quotes the text. The three escapers share one loop and differ only in the set of bytes they
 * keep. ToValidUTF8 rebuilds a string rune by rune with the utf8 helpers.
 */
#include "platform/http/url.hpp"

#include <algorithm>
#include <memory>

#include "platform/http/curl_api.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::http {
namespace {

// The deleter carries the API pointer, so a handle is always cleaned up through the library that
// made it.
struct UrlDeleter {
  const CurlApi* curl;
  void operator()(CURLU* u) const { curl->url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// A new URL handle of libcurl's, or the error that it cannot be loaded.
errors::Error newUrl(const CurlApi*& curl, UrlHandle& u) {
  if (auto err = LoadCurl(curl)) return err;
  u = UrlHandle(curl->url(), UrlDeleter{curl});
  return {};
}

errors::Error urlError(const CurlApi& curl, std::string_view text, CURLUcode rc) {
  return errors::New("parse \"" + std::string(text) + "\": " + curl.url_strerror(rc));
}

std::string part(const CurlApi& curl, CURLU* u, CURLUPart which, unsigned flags = 0) {
  char* p = nullptr;
  // A part libcurl lacks or refuses reads as empty, such as a missing port without
  // CURLU_DEFAULT_PORT. The copy is taken before curl.free releases libcurl's buffer.
  if (curl.url_get(u, which, &p, flags) != CURLUE_OK || !p) return {};
  std::string s(p);
  curl.free(p);
  return s;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return s;
}

bool isUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

template <class Keep>
std::string escape(std::string_view s, Keep keep, bool blankAsPercent20) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (keep(c)) {
      out += static_cast<char>(c);
    } else if (c == ' ' && blankAsPercent20) {
      out += "%20";
    } else {
      out += '%';
      // These are two upper-case hex digits of the byte, high nibble first, so é, the bytes C3 A9,
      // becomes %C3%A9.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

errors::Error ParseURL(std::string_view text, URL& out) {
  const CurlApi* curl = nullptr;
  UrlHandle u;
  if (auto err = newUrl(curl, u)) return err;
  std::string s(text);
  // CURLU_NON_SUPPORT_SCHEME lets schemes that libcurl has no protocol for parse too. Text without
  // a scheme, like /api/v3/x, is still refused.
  if (auto rc = curl->url_set(u.get(), CURLUPART_URL, s.c_str(), CURLU_NON_SUPPORT_SCHEME))
    return urlError(*curl, text, rc);
  out.scheme = lower(part(*curl, u.get(), CURLUPART_SCHEME));
  out.host = lower(part(*curl, u.get(), CURLUPART_HOST));
  out.port = part(*curl, u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return {};
}

errors::Error ResolveReference(std::string_view base, std::string_view ref, std::string& out) {
  const CurlApi* curl = nullptr;
  UrlHandle u;
  if (auto err = newUrl(curl, u)) return err;
  std::string b(base), r(ref);
  if (auto rc = curl->url_set(u.get(), CURLUPART_URL, b.c_str(), CURLU_PATH_AS_IS)) return urlError(*curl, base, rc);
  if (auto rc = curl->url_set(u.get(), CURLUPART_URL, r.c_str(), CURLU_NON_SUPPORT_SCHEME))
    return urlError(*curl, ref, rc);
  out = part(*curl, u.get(), CURLUPART_URL);
  return {};
}

bool SameOrigin(const URL& a, const URL& b) { return a.scheme == b.scheme && a.host == b.host && a.port == b.port; }

std::string EscapeHost(std::string_view s) {
  static constexpr std::string_view kKept = "!$&'()*+,;=:[]";
  return escape(
      s, [](unsigned char c) { return isUnreserved(c) || kKept.find(static_cast<char>(c)) != std::string_view::npos; },
      false);
}

std::string EscapeSegment(std::string_view s) {
  return escape(
      s,
      [](unsigned char c) {
        return isUnreserved(c) || c == '$' || c == '&' || c == '+' || c == '=' || c == ':' || c == '@';
      },
      false);
}

std::string EscapeQueryComponent(std::string_view s) { return escape(s, isUnreserved, true); }

std::string ToValidUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t rune;
    // n is the number of bytes the rune took. The tests show an invalid sequence taken one byte at
    // a time, so a truncated two-byte sequence turns into two U+FFFD.
    size_t n = utf8::decodeRune(s, i, rune);
    utf8::appendRune(out, rune);  // an invalid byte comes back as U+FFFD
    i += n;
  }
  return out;
}

}  // namespace skyherd::http
