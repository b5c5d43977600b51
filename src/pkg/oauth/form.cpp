/*
 * Builds form-encoded requests for an identity provider and turns its answer into a flat
 * key-to-text map. PostForm sends through a FormPoster, picks a parser by the answer's media type
 * and fills a FormResponse. Get, Err and Token then read that map; Err wraps "error",
 * "error_description" and the status into an Error.
 */
#include "pkg/oauth/form.hpp"

#include <algorithm>
#include <charconv>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/http/url.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::oauth {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

errors::Error formUnescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] != '%') {
      out += s[i];
    } else {
      // A '%' too near the end reads -1 for the missing digits, and the message shows up to three
      // bytes from the '%', such as "%zz" or just "%4".
      int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
      int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return errors::New(fmt::Sprintf("invalid URL escape %q", s.substr(i, 3)));
      out += static_cast<char>(hi * 16 + lo);
      // Skips the two digits just used. Because '+' already became a space, a literal plus must
      // arrive as %2B.
      i += 2;
    }
  }
  return {};
}

// Reads a query string; each key keeps its first value. The first malformed pair is reported
// after the well-formed ones are stored.
errors::Error parseForm(std::string_view body, std::map<std::string, std::string, std::less<>>& out) {
  errors::Error first;
  while (!body.empty()) {
    std::string_view pair = body.substr(0, body.find('&'));
    // When there is no '&', the pair is the whole rest, and min keeps remove_prefix from passing
    // the end.
    body.remove_prefix(std::min(body.size(), pair.size() + 1));
    // Empty pairs, as in "a&&b" or after a trailing '&', are skipped without error.
    if (pair.empty()) continue;
    if (pair.find(';') != std::string_view::npos) {
      if (!first) first = errors::New("invalid semicolon separator in query");
      continue;
    }
    auto eq = pair.find('=');
    std::string key, value;
    // A pair without '=' becomes a key with an empty value, so "c" gives c -> "".
    errors::Error err = formUnescape(pair.substr(0, eq), key);
    if (!err && eq != std::string_view::npos) err = formUnescape(pair.substr(eq + 1), value);
    if (err) {
      if (!first) first = err;
      continue;
    }
    // emplace leaves an existing key alone, so "a=1&a=2" keeps 1.
    out.emplace(std::move(key), std::move(value));
  }
  return first;
}

// A number as plain decimal text with the fewest digits that read back: 5, 1800, 0.5.
std::string numberText(double d) {
  char buf[400];
  // With no precision, fixed to_chars writes the shortest digits that read back, in plain
  // notation: 1e21 gives all 22 digits.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

errors::Error parseJSONObject(std::string_view body, std::map<std::string, std::string, std::less<>>& out) {
  value::Value doc;
  if (auto err = json::parse(body, doc)) return err;
  if (!doc.isMap()) return errors::New("the answer is not a JSON object");
  for (const auto& [key, v] : doc.asMap()) {
    // true, null, objects and arrays are dropped without error.
    if (v.isString())
      out[key] = v.asString();
    else if (v.isNumber())
      out[key] = numberText(v.asNumber());
  }
  return {};
}

std::string mediaType(std::string_view contentType) {
  // Cuts at the first ';', trims spaces and tabs and lowercases ASCII, so "Application/JSON ;
  // charset=utf-8" matches "application/json".
  std::string_view t = contentType.substr(0, contentType.find(';'));
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  std::string out(t);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

}  // namespace

std::string EncodeForm(const FormValues& values) {
  std::string out;
  // std::map iteration gives byte order, so equal values always encode to the same body.
  for (const auto& [k, v] : values) {
    if (!out.empty()) out += '&';
    out += http::EscapeQueryComponent(k) + "=" + http::EscapeQueryComponent(v);
  }
  return out;
}

errors::Error HTTPFormPoster::PostForm(const std::string& url, const FormValues& values, http::Response& resp) {
  http::Request req;
  req.method = "POST";
  req.url = url;
  req.headers.Set("Content-Type", "application/x-www-form-urlencoded");
  req.body = EncodeForm(values);
  auto client = client_ ? client_ : http::DefaultClient();
  return client->Do(req, resp);
}

std::string Error::message() const {
  // With an empty code this still prints empty parentheses, as in "no code given ()".
  if (!message_.empty()) return fmt::Sprintf("%s (%s)", fmt::Printable(message_), fmt::Printable(Code));
  if (!Code.empty()) return fmt::Printable(Code);
  return fmt::Sprintf("HTTP %d", ResponseCode);
}

std::string FormResponse::Get(std::string_view key) const {
  auto it = values.find(key);
  // A missing key and an empty value both give empty text.
  return it == values.end() ? std::string() : it->second;
}

errors::Error FormResponse::Err() const {
  // Always builds an Error, even without "error"; message() then falls back to "HTTP <status>".
  return errors::Make<Error>(Get("error"), StatusCode, requestURI, Get("error_description"));
}

errors::Error FormResponse::Token(oauth::Token& out) const {
  // A non-empty token_type is the only success test; the status is not consulted.
  if (Get("token_type").empty()) return Err();
  out = {.AccessToken = Get("access_token"),
         .RefreshToken = Get("refresh_token"),
         .IdToken = Get("id_token"),
         .Type = Get("token_type"),
         .Scope = Get("scope")};
  return {};
}

errors::Error PostForm(FormPoster& client, const std::string& url, const FormValues& values, FormResponse& out) {
  http::Response resp;
  if (auto err = client.PostForm(url, values, resp)) return err;
  // This reset comes only after the transport succeeds, so a transport error leaves out as it was.
  out = FormResponse{.StatusCode = resp.status, .requestURI = url, .values = {}};
  std::string type = mediaType(resp.headers.Get("Content-Type"));
  if (type == "application/x-www-form-urlencoded") return parseForm(resp.body, out.values);
  if (type == "application/json") return parseJSONObject(resp.body, out.values);
  // An unknown or missing media type leaves values empty and is not an error.
  return {};
}

}  // namespace skyherd::oauth
