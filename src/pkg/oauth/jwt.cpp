/*
 * Splits a compact token at its dots into exactly three parts. It checks that the first two are
 * base64url text of a JSON object and returns the second as JSON text. The third part is never
 * decoded.
 */
#include "pkg/oauth/jwt.hpp"

#include <vector>

#include "platform/fmt/fmt.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::oauth {
namespace {

int base64URLDigit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Decodes base64url text, with or without padding.
errors::Error decodeSegment(std::string_view seg, std::string& out) {
  while (!seg.empty() && seg.back() == '=') seg.remove_suffix(1);
  out.clear();
  // Each character adds six bits, and whenever eight are pending the top byte is emitted. Only the
  // low bits are ever read, so older bits shifted out of the unsigned value do not change the
  // output.
  unsigned bits = 0;
  int nbits = 0;
  for (size_t i = 0; i < seg.size(); ++i) {
    int d = base64URLDigit(seg[i]);
    if (d < 0) return errors::New(fmt::Sprintf("illegal base64 data at input byte %d", i));
    bits = (bits << 6) | static_cast<unsigned>(d);
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      out += static_cast<char>((bits >> nbits) & 0xff);
    }
  }
  // A length of 1 mod 4 leaves six bits, too few for a byte: a five-character segment fails at
  // byte 4.
  if (seg.size() % 4 == 1) return errors::New(fmt::Sprintf("illegal base64 data at input byte %d", seg.size() - 1));
  return {};
}

errors::Error decodeObject(std::string_view seg, std::string_view what, std::string& json) {
  if (auto err = decodeSegment(seg, json)) return err;
  value::Value v;
  if (auto err = json::parse(json, v)) return err;
  if (!v.isMap()) return errors::New(fmt::Sprintf("token %s not a JSON object", what));
  return {};
}

}  // namespace

errors::Error ParseUnverified(std::string_view token, std::string& claimsJson) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t dot = token.find('.', start);
    // When dot is npos, substr takes the rest, so "a.b." yields an empty third part.
    parts.push_back(token.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (parts.size() != 3) return errors::New("token contains an invalid number of segments");
  std::string header;
  if (auto err = decodeObject(parts[0], "header is", header)) return err;
  return decodeObject(parts[1], "claims are", claimsJson);
}

}  // namespace skyherd::oauth
