/*
 * Implements the exchange layer declared in the header: a case-insensitive header list,
 * status-line and header-name helpers, and the Client that drives a Transport. Client::Do copies
 * the caller's request, tightens its deadline once, and loops: one RoundTrip, then, for a redirect
 * answer with a Location, followRedirect rewrites the copy in place. followRedirect resolves the
 * target, refuses other schemes, https-to-http moves and bodies bound for another origin, strips
 * credential headers when the origin changes, and turns non-GET requests into GET where the status
 * allows. Every failure, from the transport or from the redirect policy, goes through
 * requestError, so its text names the operation and the URL with passwords hidden.
 */
#include "platform/http/http.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/fmt/passwords.hpp"
#include "platform/http/curl_transport.hpp"
#include "platform/http/url.hpp"

namespace skyherd::http {
namespace {

// Ten redirects are followed; the next redirect answer ends the call with an error, so a loop
// costs at most 11 round trips.
constexpr int kMaxRedirects = 10;

// ASCII-only folding: only A-Z are lowered (by adding 32), so other bytes must match exactly;
// strings of different length never match because std::equal is given both ends.
bool equalFold(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return low(x) == low(y);
  });
}

// The token characters of a header name: letters, digits and the listed punctuation; space, colon,
// control bytes and bytes of 128 or more are rejected.
bool isTokenChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// "Post", "Get": the operation name that prefixes a failed request's error.
std::string operationName(std::string_view method) {
  // Only bytes after the first are lowered, so "POST" becomes "Post" while the first letter stays
  // as the caller wrote it.
  std::string op(method);
  for (size_t i = 1; i < op.size(); ++i)
    if (op[i] >= 'A' && op[i] <= 'Z') op[i] = static_cast<char>(op[i] + 32);
  return op;
}

// Every failure of a call becomes text here: the address too is shown without its password
// (as are those in the words of an error that is not a transport error, such as a redirect
// target that does not parse).
errors::Error requestError(const Request& req, errors::Error err) {
  // The whole message, the wrapped error's own words included, is passed through HidePasswords;
  // Wrap keeps the original error so callers can still reach a TransportError through it.
  std::string text = HidePasswords(operationName(req.method) + " \"" + req.url + "\": " + err.message());
  return errors::Wrap(std::move(text), std::move(err));
}

// Only these codes are followed; 300, 304 and 305 reach the caller as ordinary answers.
bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that carry credentials: never sent to an origin other than the one they were meant for.
void dropCredentials(Headers& h) {
  // Del compares names without case, so a lower-case "x-access-key" set by the caller is dropped
  // too; Host goes as well, since a value set for the old host would not fit the new one.
  for (auto name : {"Authorization", "X-Access-Key", "Www-Authenticate", "Cookie", "Cookie2", "Host"}) h.Del(name);
}

// Turns `req` into the request that follows the redirect answer `resp`, or gives the reason
// why it must not be followed (and leaves `req` as it was).
errors::Error followRedirect(Request& req, const Response& resp, const std::string& location) {
  std::string next;
  if (auto err = ResolveReference(req.url, location, next)) return err;
  URL from, to;
  if (auto err = ParseURL(req.url, from)) return err;
  if (auto err = ParseURL(next, to)) return err;
  // Checked on the resolved target, so a relative Location inherits the current scheme.
  if (to.scheme != "https" && to.scheme != "http")
    return errors::Make<TransportError>(TransportError::Kind::Refused, true,
                                        "unsupported protocol scheme \"" + to.scheme + "\"");
  if (from.scheme == "https" && to.scheme != "https")
    return errors::Make<TransportError>(TransportError::Kind::Refused, true,
                                        "refusing redirect from https to http: " + next);
  // Only 307 and 308 carry method and body over; after 301, 302 or 303 a method other than GET or
  // HEAD becomes a bodiless GET below.
  const bool keepsBody = resp.status == 307 || resp.status == 308;
  // The body check returns before dropCredentials, so a refusal leaves the headers as they were;
  // an absent or empty body is let through.
  if (!SameOrigin(from, to)) {
    // A body may carry a secret (a refresh token, a password): it never goes to another origin.
    if (keepsBody && req.body && !req.body->empty())
      return errors::Make<TransportError>(TransportError::Kind::Refused, true,
                                          "refusing to send the request body to another origin: " + next);
    dropCredentials(req.headers);
  }
  // Example: a POST answered by 303 is resent as GET without body, Content-Type or Content-Length,
  // since those headers described the dropped body.
  if (!keepsBody && req.method != "GET" && req.method != "HEAD") {
    req.method = "GET";
    req.body.reset();
    req.headers.Del("Content-Type");
    req.headers.Del("Content-Length");
  }
  // Replaced last, so after any refusal req.url is still the URL that got the redirect, which is
  // what requestError then names.
  req.url = std::move(next);
  return {};
}

}  // namespace

// The proxy variables are read again on each call, so a password in a proxy address that libcurl
// quotes without a scheme is hidden too.
std::string HidePasswords(std::string_view text) {
  std::vector<std::string> proxies;
  for (const char* name : kProxyVariables)
    if (const char* value = std::getenv(name); value && *value) proxies.emplace_back(value);
  return fmt::HidePasswords(text, proxies);
}

void Headers::Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

// Del before Add collapses duplicates and moves the field to the end of the order: two Accept
// fields become one.
void Headers::Set(std::string name, std::string value) {
  Del(name);
  Add(std::move(name), std::move(value));
}

void Headers::Del(std::string_view name) {
  // Removes every field with a matching name, not only the first.
  std::erase_if(fields_, [&](const Field& f) { return equalFold(f.first, name); });
}

// An absent name and a present empty value both give an empty string; Has tells them apart.
std::string Headers::Get(std::string_view name) const {
  for (const auto& f : fields_)
    if (equalFold(f.first, name)) return f.second;
  return {};
}

bool Headers::Has(std::string_view name) const {
  return std::any_of(fields_.begin(), fields_.end(), [&](const Field& f) { return equalFold(f.first, name); });
}

std::vector<std::string> Headers::Values(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& f : fields_)
    if (equalFold(f.first, name)) out.push_back(f.second);
  return out;
}

std::string Response::Status() const {
  // The received phrase wins; when none arrived, 404 gives "404 Not Found", and a code without a
  // standard phrase, such as 599, gives "599 " with a trailing space.
  std::string phrase = reason.empty() ? std::string(ReasonPhrase(status)) : reason;
  return std::to_string(status) + " " + phrase;
}

Client::Client(std::shared_ptr<Transport> transport, std::chrono::milliseconds timeout)
    : transport_(std::move(transport)), timeout_(timeout) {}

errors::Error Client::Do(const Request& in, Response& resp) const {
  // Works on a copy, so deadlines and redirects never change the caller's request.
  Request req = in;
  // A zero or negative timeout adds no limit; otherwise the earlier of the caller's deadline and
  // now plus the timeout is kept. It is set once, before the loop, so it covers every redirect of
  // the call.
  if (timeout_.count() > 0) {
    auto limit = Clock::now() + timeout_;
    if (!req.deadline || limit < *req.deadline) req.deadline = limit;
  }
  for (int redirects = 0;; ++redirects) {
    // Cleared before each round trip, so nothing from an earlier redirect answer carries into the
    // next.
    resp = Response{};
    if (auto err = transport_->RoundTrip(req, resp)) return requestError(req, std::move(err));
    resp.url = req.url;
    std::string location = resp.headers.Get("Location");
    // A redirect status without a Location is returned as the answer, not as an error.
    if (!isRedirect(resp.status) || location.empty()) return {};
    // Checked before following, so the counter holds redirects already followed and the eleventh
    // redirect answer stops the call.
    if (redirects == kMaxRedirects)
      return requestError(
          req, errors::Make<TransportError>(TransportError::Kind::Refused, true, "stopped after 10 redirects"));
    if (auto err = followRedirect(req, resp, location)) return requestError(req, err);
  }
}

std::shared_ptr<Client> DefaultClient() {
  // Built on the first call and shared by every caller; a function-local static is initialised
  // only once even under concurrent first calls. No timeout is passed, so the default zero
  // applies.
  static auto client = std::make_shared<Client>(std::make_shared<CurlTransport>());
  return client;
}

// Views of string literals, so they stay valid for the whole program; 306 and any unlisted code
// give an empty view.
std::string_view ReasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Requested Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

// A letter is upper-cased only at the start or right after '-', and every other letter is lowered:
// "X-FOO-bar" -> "X-Foo-Bar". An invalid name, such as one with a space, comes back exactly as
// given.
std::string CanonicalHeaderKey(std::string_view name) {
  if (!ValidHeaderName(name)) return std::string(name);
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    upper = c == '-';
  }
  return out;
}

bool ValidHeaderName(std::string_view name) {
  // Empty names are invalid; every byte must be a token character.
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

bool ValidHeaderValue(std::string_view value) {
  // The set is built with an explicit length of 3 so that the NUL belongs to it; a plain literal
  // would end before it.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace skyherd::http
