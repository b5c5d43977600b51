#include "platform/http/curl_transport.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "platform/http/curl_api.hpp"
#include "platform/http/tls.hpp"

namespace skyherd::http {
namespace {

struct EasyDeleter {
  const CurlApi* curl;
  void operator()(CURL* h) const { curl->easy_cleanup(h); }
};
struct ListDeleter {
  const CurlApi* curl;
  void operator()(curl_slist* l) const { curl->slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

struct BodySink {
  Response* resp;
  std::size_t limit;
  bool tooLarge = false;
};

// Stops the exchange (libcurl fails it) once the body would pass the limit.
size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  if (size * n > sink.limit - sink.resp->body.size()) {
    sink.tooLarge = true;
    return 0;
  }
  sink.resp->body.append(data, size * n);
  return size * n;
}

// A large buffer about to be filled asks for huge pages: one page fault per 2 MB instead of one
// per 4 KB. Only advice: where the system has none to give, nothing changes.
void adviseLarge(const char* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHuge = 2u << 20;
  if (size < 2 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

// The body buffer is made as large as the announced length at once (up to a bound: the
// announcement is the server's word), instead of growing and copying as the body arrives.
void reserveBody(Response& resp, std::string_view name, std::string_view value) {
  constexpr std::size_t kMaxReserve = 256u << 20;
  if (name.size() != 14 || !std::equal(name.begin(), name.end(), "content-length",
                                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
    return;
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec == std::errc() && end == value.data() + value.size() && n <= kMaxReserve) {
    resp.body.reserve(n);
    adviseLarge(resp.body.data(), resp.body.capacity());
  }
}

// Status lines reset what was read (a proxy's or an interim answer precedes the final one);
// field lines are kept in order.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto& resp = *static_cast<Response*>(user);
  std::string_view line = trim(std::string_view(data, size * n));
  if (line.starts_with("HTTP/")) {
    resp.headers = Headers{};
    resp.reason.clear();
    auto code = line.find(' ');
    auto phrase = code == std::string_view::npos ? code : line.find(' ', code + 1);
    if (phrase != std::string_view::npos) resp.reason = std::string(trim(line.substr(phrase + 1)));
  } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    resp.headers.Add(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    reserveBody(resp, line.substr(0, colon), trim(line.substr(colon + 1)));
  }
  return size * n;
}

int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  const auto& req = *static_cast<const Request*>(user);
  if (req.cancel && req.cancel->load()) return 1;
  if (req.progress) req.progress(received, total);
  return 0;
}

errors::Error refused(std::string text) {
  return errors::Make<TransportError>(TransportError::Kind::Refused, false, std::move(text));
}

errors::Error checkRequest(const Request& req) {
  if (!ValidHeaderName(req.method)) return refused("invalid method \"" + req.method + "\"");
  for (const auto& [name, value] : req.headers.fields()) {
    if (!ValidHeaderName(name)) return refused("invalid header field name \"" + name + "\"");
    if (!ValidHeaderValue(value)) return refused("invalid header field value for \"" + name + "\"");
  }
  return {};
}

// The header list as given, plus empty entries that stop libcurl from adding its own
// Accept, Expect and form Content-Type.
List headerList(const CurlApi& curl, const Request& req) {
  curl_slist* list = nullptr;
  auto add = [&](const std::string& line) { list = curl.slist_append(list, line.c_str()); };
  for (const auto& [name, value] : req.headers.fields()) add(value.empty() ? name + ";" : name + ": " + value);
  if (!req.headers.Has("Accept")) add("Accept:");
  if (!req.headers.Has("Content-Type")) add("Content-Type:");
  add("Expect:");
  return List(list, ListDeleter{&curl});
}

void setMethod(const CurlApi& curl, CURL* h, const Request& req) {
  if (req.body) {
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, req.body->data());
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body->size()));
    if (req.method != "POST") curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  } else if (req.method == "GET") {
    curl.easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (req.method == "HEAD") {
    curl.easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else if (req.method == "POST") {
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, "");
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
  } else {
    curl.easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  }
}

// The same trust anchors for the server and for an HTTPS proxy on the way to it.
void setTrust(const CurlApi& curl, CURL* h) {
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) {
    curl.easy_setopt(h, CURLOPT_CAINFO, file);
    curl.easy_setopt(h, CURLOPT_PROXY_CAINFO, file);
  }
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir) {
    curl.easy_setopt(h, CURLOPT_CAPATH, dir);
    curl.easy_setopt(h, CURLOPT_PROXY_CAPATH, dir);
  }
}

// Whether OpenSSL's words for a failed handshake say that the server would not speak a TLS
// version the client offers, or chose one it refuses.
bool versionRefused(std::string_view detail) {
  return detail.find("alert protocol version") != std::string_view::npos ||
         detail.find("unsupported protocol") != std::string_view::npos;
}

errors::Error failure(const CurlApi& curl, CURL* h, CURLcode rc, const char* detail, const PeerCheck& check) {
  long requestSize = 0;
  curl.easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestSize);
  bool sent = requestSize > 0;
  std::string text = *detail ? detail : curl.easy_strerror(rc);
  if (!check.refusal().empty())  // the handshake ended there, whatever libcurl made of it
    text = check.refusal();
  else if (rc == CURLE_SSL_CONNECT_ERROR && versionRefused(text))
    text = "the server offers no TLS version of 1.2 or later (" + text + ")";
  TransportError::Kind kind;
  switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
      kind = TransportError::Kind::Timeout;
      text = sent ? "time limit exceeded while waiting for the answer" : "time limit exceeded while connecting";
      break;
    case CURLE_ABORTED_BY_CALLBACK:
      kind = TransportError::Kind::Cancelled;
      break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      kind = TransportError::Kind::Refused;
      break;
    default:
      kind = sent ? TransportError::Kind::Exchange : TransportError::Kind::Connect;
  }
  return errors::Make<TransportError>(kind, sent, std::move(text));
}

}  // namespace

errors::Error CurlTransport::RoundTrip(const Request& req, Response& resp) {
  if (auto err = checkRequest(req)) return err;
  if (req.cancel && req.cancel->load())
    return errors::Make<TransportError>(TransportError::Kind::Cancelled, false, "request cancelled");
  long timeoutMs = 0;
  if (req.deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*req.deadline - Clock::now());
    if (left.count() <= 0)
      return errors::Make<TransportError>(TransportError::Kind::Timeout, false,
                                          "time limit exceeded before the request was sent");
    timeoutMs = static_cast<long>(left.count());
  }

  const CurlApi* loaded = nullptr;
  if (auto err = LoadCurl(loaded)) return refused(err.message());
  const CurlApi& curl = *loaded;
  Easy easy(curl.easy_init(), EasyDeleter{&curl});
  if (!easy) return refused("cannot start an HTTP exchange");
  CURL* h = easy.get();
  char detail[CURL_ERROR_SIZE] = {0};
  List headers = headerList(curl, req);
  curl.easy_setopt(h, CURLOPT_URL, req.url.c_str());
  curl.easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
  curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl.easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
  BodySink sink{&resp, maxBody_};
  curl.easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl.easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
  curl.easy_setopt(h, CURLOPT_HEADERDATA, &resp);
  if (timeoutMs > 0) curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMs);
  if (req.cancel || req.progress) {
    curl.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.easy_setopt(h, CURLOPT_XFERINFODATA, &req);
  }
  setTrust(curl, h);
  PeerCheck check;
  if (auto err = check.Apply(curl, h, req.url)) return refused(err.message());
  setMethod(curl, h, req);

  if (CURLcode rc = curl.easy_perform(h); rc != CURLE_OK) {
    if (sink.tooLarge) {
      resp.body.clear();
      resp.body.shrink_to_fit();
      return errors::Make<TransportError>(TransportError::Kind::Refused, true,
                                          "answer body larger than " + std::to_string(maxBody_) + " bytes");
    }
    return failure(curl, h, rc, detail, check);
  }
  long status = 0;
  curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  resp.status = static_cast<int>(status);
  return {};
}

}  // namespace skyherd::http
