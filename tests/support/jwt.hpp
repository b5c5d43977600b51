#pragma once
// Unsigned JSON Web Tokens for tests: a service token with a given expiry.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace skyherd::testing {

inline std::string Base64URL(std::string_view data) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned bits = 0;
  int nbits = 0;
  for (unsigned char c : data) {
    bits = (bits << 8) | c;
    nbits += 8;
    while (nbits >= 6) {
      nbits -= 6;
      out += digits[(bits >> nbits) & 63];
    }
  }
  if (nbits > 0) out += digits[(bits << (6 - nbits)) & 63];
  return out;
}

// A token whose "exp" claim is the time point, with `id` as its subject (to tell tokens apart).
inline std::string TokenExpiringAt(std::chrono::system_clock::time_point exp, std::string_view id = "u1") {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(exp.time_since_epoch()).count();
  return Base64URL(R"({"alg":"RS256","typ":"JWT"})") + "." +
         Base64URL(R"({"sub":")" + std::string(id) + R"(","exp":)" + std::to_string(seconds) + "}") + ".c2lnbmF0dXJl";
}

// A token expiring that long after now.
inline std::string TokenExpiringIn(std::chrono::seconds left, std::string_view id = "u1") {
  return TokenExpiringAt(std::chrono::system_clock::now() + left, id);
}

}  // namespace skyherd::testing
