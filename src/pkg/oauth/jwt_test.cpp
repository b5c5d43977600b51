/*
 * Tests ParseUnverified with a fixed header and claims pair. It covers a good token, padding, an
 * empty signature and each form error the function reports.
 */
#include "pkg/oauth/jwt.hpp"

#include <gtest/gtest.h>

namespace skyherd::oauth {
namespace {

// {"alg":"RS256","typ":"JWT"} . {"sub":"u1","exp":1700000000} . signature
const std::string kHeader = "eyJhbGciOiJSUzI1NiIsInR5cCI6IkpXVCJ9";
const std::string kClaims = "eyJzdWIiOiJ1MSIsImV4cCI6MTcwMDAwMDAwMH0";

TEST(ParseUnverified, GivesTheClaimsWithoutCheckingTheSignature) {
  std::string claims;
  // The third part is arbitrary text that is never decoded.
  ASSERT_FALSE(ParseUnverified(kHeader + "." + kClaims + ".bm90LWEtc2lnbmF0dXJl", claims));
  EXPECT_EQ(claims, R"({"sub":"u1","exp":1700000000})");
  // Padding is accepted too, and an empty signature.
  ASSERT_FALSE(ParseUnverified(kHeader + "." + kClaims + "=.", claims));
}

TEST(ParseUnverified, RejectsTokensOfTheWrongForm) {
  struct Case {
    std::string token;
    std::string error;
  };
  // Byte positions in the messages count within the failing segment, not within the whole token.
  const Case cases[] = {
      {"secret-access-key", "token contains an invalid number of segments"},
      {kHeader + "." + kClaims, "token contains an invalid number of segments"},
      {kHeader + "." + kClaims + ".s.x", "token contains an invalid number of segments"},
      {kHeader + ".e30*x.s", "illegal base64 data at input byte 3"},
      {kHeader + ".eyJ4I.s", "illegal base64 data at input byte 4"},
      {"e30." + std::string("WzFd") + ".s", "token claims are not a JSON object"},  // [1]
      {"WzFd.e30.s", "token header is not a JSON object"},
      {kHeader + ".bm90IGpzb24.s", R"(invalid character "o" at offset 1 in JSON input)"},
  };
  for (const auto& c : cases) {
    std::string claims;
    EXPECT_EQ(ParseUnverified(c.token, claims).message(), c.error) << c.token;
  }
}

}  // namespace
}  // namespace skyherd::oauth
