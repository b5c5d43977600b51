#pragma once
// HTTP exchanges: a request and its answer as plain data, the Transport interface that performs
// one exchange, and the Client that adds the overall time limit and the redirect policy.
// Transports are meant to be wrapped (a retrying transport, a fake one in tests).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::http {

using Clock = std::chrono::steady_clock;

// Header fields in the order they were added; names compare without regard to case.
class Headers {
 public:
  using Field = std::pair<std::string, std::string>;

  void Add(std::string name, std::string value);
  // Replaces every field of that name by one.
  void Set(std::string name, std::string value);
  void Del(std::string_view name);
  // The first value of the name, or empty.
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;

  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }

 private:
  std::vector<Field> fields_;
};

struct Request {
  std::string method = "GET";
  std::string url;    // absolute http or https URL, sent exactly as given
  Headers headers{};  // sent as given; only Host and Content-Length are added on the wire
  std::optional<std::string> body{};
  std::optional<Clock::time_point> deadline{};        // the exchange fails once it is reached
  std::shared_ptr<const std::atomic<bool>> cancel{};  // the exchange stops when it becomes true
  // Called while the answer's body arrives: bytes received so far and the stated length
  // (0 when the answer states none).
  std::function<void(std::int64_t received, std::int64_t total)> progress{};
};

struct Response {
  int status = 0;
  std::string reason{};  // the reason phrase as received; may be empty (HTTP/2)
  Headers headers{};
  std::string body{};
  std::string url{};  // the URL that gave this answer (after redirects)

  // The status line as in "404 Not Found"; the standard phrase stands in for a missing one.
  std::string Status() const;
};

using ResponsePtr = std::shared_ptr<const Response>;

// The variables libcurl takes a proxy from.
inline constexpr const char* kProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                                  "HTTPS_PROXY", "all_proxy",  "ALL_PROXY"};

// The text with the password of every address in it hidden ("user:***@", fmt::HidePasswords),
// also of the proxy addresses of the environment as libcurl reads them, which it may quote
// without a scheme.
std::string HidePasswords(std::string_view text);

// Why an exchange failed at the transport level. `sent` tells whether the request may have
// reached the server (so that only idempotent requests are repeated after such a failure).
// Its text never shows a password: whoever makes one (libcurl's words quote the proxy address
// as given), the text is taken through HidePasswords.
class TransportError : public errors::ErrorBase {
 public:
  enum class Kind { Connect, Exchange, Timeout, Cancelled, Refused };
  TransportError(Kind kind, bool sent, std::string text) : kind_(kind), sent_(sent), text_(HidePasswords(text)) {}
  std::string message() const override { return text_; }
  Kind kind() const { return kind_; }
  bool sent() const { return sent_; }

 private:
  Kind kind_;
  bool sent_;
  std::string text_;
};

// One exchange: sends the request as it is and reads the whole answer. Follows no redirects.
class Transport {
 public:
  virtual ~Transport() = default;
  virtual errors::Error RoundTrip(const Request& req, Response& resp) = 0;
};

// Sends requests through a transport, within an overall time limit (zero: none) that covers
// every attempt and redirect of one call, and follows redirects: at most 10; a redirect from
// https to http is refused; credential headers never go to another origin.
class Client {
 public:
  explicit Client(std::shared_ptr<Transport> transport,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(0));
  errors::Error Do(const Request& req, Response& resp) const;
  const std::shared_ptr<Transport>& transport() const { return transport_; }
  std::chrono::milliseconds timeout() const { return timeout_; }

 private:
  std::shared_ptr<Transport> transport_;
  std::chrono::milliseconds timeout_;
};

// The process-wide client over libcurl without a time limit, made on first use.
std::shared_ptr<Client> DefaultClient();

// The standard reason phrase of a status code, or empty for an unknown code.
std::string_view ReasonPhrase(int status);

// The canonical form of a header name: "x-skhd-version" -> "X-Skhd-Version". A name with a byte
// that is not allowed in header names is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// Whether a header name is a valid token, and a value free of CR, LF and NUL.
bool ValidHeaderName(std::string_view name);
bool ValidHeaderValue(std::string_view value);

}  // namespace skyherd::http
