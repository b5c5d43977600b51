/*
 * Tests the refresh decision and the claim reader on hand-built tokens with a fixed clock. Each
 * token carries a fixed header and a dummy signature, which passes because claims are read without
 * verification.
 */
#include "pkg/auth/expiry.hpp"

#include <gtest/gtest.h>

#include "support/jwt.hpp"

namespace skyherd::auth {
namespace {

using std::chrono::system_clock;

using testing::Base64URL;

std::string jwt(const std::string& claims) {
  return Base64URL(R"({"alg":"RS256","typ":"JWT"})") + "." + Base64URL(claims) + ".c2lnbmF0dXJl";
}

// A fixed "now" with a fraction of a second, which the check drops.
const system_clock::time_point kNow = system_clock::from_time_t(1'800'000'000) + std::chrono::milliseconds(700);

// Builds a token whose exp lies the given number of seconds after the whole second of kNow.
std::string expiringIn(std::chrono::seconds left) {
  return jwt(R"({"sub":"u1","aud":"https://api.test","exp":)" + std::to_string(1'800'000'000 + left.count()) + "}");
}

TEST(TokenIsExpiring, RefreshesThirtyMinutesAhead) {
  using namespace std::chrono_literals;
  struct Case {
    std::string name;
    std::string token;
    bool expiring;
  };
  // The boundary cases fix the window at 30 minutes: with exactly 30 minutes left the token is
  // expiring, and with one second more it is not.
  const Case cases[] = {
      {"empty token", "", true},
      {"two hours left", expiringIn(2h), false},
      {"31 minutes left", expiringIn(31min), false},
      {"30 minutes and 1 s left", expiringIn(30min + 1s), false},
      {"exactly 30 minutes left", expiringIn(30min), true},
      {"29 minutes left", expiringIn(29min), true},
      {"10 minutes left", expiringIn(10min), true},
      {"expired an hour ago", expiringIn(-1h), true},
      {"no expiry", jwt(R"({"sub":"u1"})"), true},
      {"null expiry", jwt(R"({"exp":null})"), true},
      {"audience list, permissions",
       jwt(R"({"aud":["a","b"],"permissions":["read"],"iat":1,"nbf":1,"exp":1900000000})"), false},
  };
  for (const auto& c : cases) {
    // Starts from the opposite answer, so a check that left the flag untouched would fail.
    bool expiring = !c.expiring;
    auto err = TokenIsExpiring(c.token, expiring, kNow);
    EXPECT_FALSE(err) << c.name << ": " << err.message();
    EXPECT_EQ(expiring, c.expiring) << c.name;
  }
}

TEST(TokenIsExpiring, ATextThatIsNoTokenFailsTheCheck) {
  struct Case {
    std::string token;
    std::string error;
  };
  // A fractional exp is rejected as the wrong type, just like a text.
  const Case cases[] = {
      {"not-a-jwt", "token contains an invalid number of segments"},
      {jwt(R"({"exp":"tomorrow"})"), R"(token claim "exp" has the wrong type)"},
      {jwt(R"({"exp":1900000000.5})"), R"(token claim "exp" has the wrong type)"},
      {jwt(R"({"sub":5})"), R"(token claim "sub" has the wrong type)"},
      {jwt(R"({"permissions":[1]})"), R"(token claim "permissions" has the wrong type)"},
  };
  for (const auto& c : cases) {
    // Starts true to show that a failed parse sets the flag back to false.
    bool expiring = true;
    auto err = TokenIsExpiring(c.token, expiring, kNow);
    EXPECT_EQ(err.message(), c.error) << c.token;
    EXPECT_FALSE(expiring) << c.token;
    EXPECT_EQ(err.message().find(c.token), std::string::npos) << "the token stays out of the text";
  }
}

TEST(ParseClaims, ReadsTheStandardClaims) {
  auth0TokenClaims c;
  // The unknown claim "other" must be skipped without an error, and the single text audience must
  // be read as a list.
  ASSERT_FALSE(ParseClaims(jwt(R"({"aud":"api","exp":2,"jti":"j","iat":1,"iss":"i","nbf":3,)"
                               R"("sub":"s","scope":"openid","permissions":["p"],"other":{}})"),
                           c));
  EXPECT_EQ(c.Audience, std::vector<std::string>{"api"});
  EXPECT_EQ(c.ExpiresAt, 2);
  EXPECT_EQ(c.Id, "j");
  EXPECT_EQ(c.IssuedAt, 1);
  EXPECT_EQ(c.Issuer, "i");
  EXPECT_EQ(c.NotBefore, 3);
  EXPECT_EQ(c.Subject, "s");
  EXPECT_EQ(c.Scope, "openid");
  EXPECT_EQ(c.Permissions, std::vector<std::string>{"p"});
}

}  // namespace
}  // namespace skyherd::auth
