/*
 * Tests the device-grant requests against a ScriptedProvider that replays a list of answers and
 * records each post. requestCode drives RequestCode with a single answer and can return the form
 * it sent. poll drives PollToken under a FakeClock, which records the wait of each sleep, and
 * checks that every poll posts the same form to the token endpoint. The cases cover the parsed
 * code answer, the answers taken as an unsupported flow, the integer rules, the growth of the
 * wait, the expiry deadline and the single-post refresh grant.
 */
#include "pkg/oauth/device.hpp"

#include <gtest/gtest.h>

#include "pkg/oauth/oauth_testing.hpp"

namespace skyherd::oauth {
namespace {

using testing::CodeAnswer;
using testing::FakeClock;
using testing::Granted;
using testing::JSONAnswer;
using testing::Pending;
using testing::ScriptedProvider;
using testing::SlowDown;

const std::string kCodeURL = "https://idp.test/oauth/device/code";
const std::string kTokenURL = "https://idp.test/oauth/token";

// posts().at(0) throws if RequestCode posted nothing, so `sent` is only asked for where a post is
// expected.
errors::Error requestCode(http::Response answer, CodeResponse& code, FormValues* sent = nullptr,
                          const std::string& audience = "") {
  ScriptedProvider provider({std::move(answer)});
  auto err = RequestCode(provider, kCodeURL, "client-1", {"openid", "profile"}, audience, code);
  if (sent) *sent = provider.posts().at(0).values;
  return err;
}

TEST(RequestCode, ReadsTheCodeAnswer) {
  CodeResponse code;
  FormValues sent;
  ASSERT_FALSE(requestCode(CodeAnswer(), code, &sent, "https://api.test"));
  EXPECT_EQ(code.DeviceCode, "dc-1");
  EXPECT_EQ(code.UserCode, "ABCD-EFGH");
  EXPECT_EQ(code.VerificationURI, "https://idp.test/activate");
  EXPECT_EQ(code.VerificationURIComplete, "https://idp.test/activate?user_code=ABCD-EFGH");
  EXPECT_EQ(code.Interval, 5);
  EXPECT_EQ(code.ExpiresIn, 900);
  EXPECT_EQ(sent,
            (FormValues{{"client_id", "client-1"}, {"scope", "openid profile"}, {"audience", "https://api.test"}}));
  // An empty audience is not sent at all.
  ASSERT_FALSE(requestCode(CodeAnswer(), code, &sent));
  EXPECT_FALSE(sent.contains("audience"));
  // Form-encoded answers carry the numbers as text.
  http::Response form;
  form.status = 200;
  form.headers.Set("Content-Type", "application/x-www-form-urlencoded");
  form.body = "device_code=d&verification_uri=https%3A%2F%2Fidp.test&interval=7&expires_in=60";
  ASSERT_FALSE(requestCode(form, code));
  EXPECT_EQ(code.Interval, 7);
  EXPECT_EQ(code.ExpiresIn, 60);
}

TEST(RequestCode, JudgesFailedAnswers) {
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  // The answer has no "verification_uri"; even with a 200 status, RequestCode takes it as the flow
  // not being offered.
  const std::string noVerification = R"({"device_code":"x","interval":5,"expires_in":9})";
  const Case cases[] = {
      {401, "", "device flow not supported"},
      {403, R"({"error":"forbidden"})", "device flow not supported"},
      {404, "", "device flow not supported"},
      {422, "", "device flow not supported"},
      {200, noVerification, "device flow not supported"},
      {400, R"({"error":"unauthorized_client"})", "device flow not supported"},
      {400, R"({"error":"invalid_scope","error_description":"bad scope"})", "bad scope (invalid_scope)"},
      {500, "", "HTTP 500"},
  };
  for (const auto& c : cases) {
    CodeResponse code;
    http::Response r = JSONAnswer(c.status, c.body);
    // Dropping the Content-Type keeps an empty body from being decoded as JSON, so it is the
    // status that gets judged; the case at the end shows that a JSON empty body fails to decode.
    if (c.body.empty()) r.headers.Del("Content-Type");
    auto err = requestCode(r, code);
    EXPECT_EQ(err.message(), c.error) << c.status << " " << c.body;
  }
  // An answer that does not decode fails as such, before its status is judged.
  CodeResponse code;
  EXPECT_EQ(requestCode(JSONAnswer(404, ""), code).message(), "unexpected end of JSON input");
}

TEST(RequestCode, IntervalAndLifetimeMustBeIntegers) {
  struct Case {
    std::string members;
    std::string error;
  };
  // The members given take the place of the answer's default interval. An empty string leaves the
  // interval out, so it is read as "".
  const Case cases[] = {
      {"", R"(could not parse interval="" as integer: parsing "": invalid syntax)"},
      {R"("interval":"5s",)", R"(could not parse interval="5s" as integer: parsing "5s": invalid syntax)"},
      {R"("interval":2.5,)", R"(could not parse interval="2.5" as integer: parsing "2.5": invalid syntax)"},
      {R"("interval":99999999999,)",
       R"(could not parse interval="99999999999" as integer: parsing "99999999999": value out of range)"},
  };
  for (const auto& c : cases) {
    CodeResponse code;
    auto err = requestCode(CodeAnswer(c.members), code);
    EXPECT_EQ(err.message(), c.error);
    ASSERT_TRUE(err);
    // The %w wrap keeps the parseInt error as the cause, so unwrap() gives something non-null.
    EXPECT_NE(err.base()->unwrap(), nullptr) << "the parse error stays retrievable";
  }
  // The interval is valid and expires_in is a string holding a quote, so the second parse fails;
  // %q escapes the quote in the message.
  http::Response noLifetime =
      JSONAnswer(200, R"({"verification_uri":"https://idp.test/activate","interval":5,"expires_in":"\"x"})");
  CodeResponse code;
  EXPECT_EQ(requestCode(noLifetime, code).message(),
            R"(could not parse expires_in="\"x" as integer: parsing "\"x": invalid syntax)");
}

// Gathers what one PollToken run did: its error, the token, the FakeClock's recorded waits and the
// number of posts.
struct PollResult {
  errors::Error err;
  Token token;
  std::vector<long> waits;
  size_t polls = 0;
};

// Defaults to a 5 s interval and a 900 s lifetime. Answers past the one that ends the polling are
// never posted.
PollResult poll(std::vector<http::Response> answers, int interval = 5, int expiresIn = 900) {
  ScriptedProvider provider(std::move(answers));
  FakeClock clock;
  CodeResponse code{.UserCode = "U",
                    .VerificationURI = "v",
                    .VerificationURIComplete = "vc",
                    .DeviceCode = "dc-1",
                    .ExpiresIn = expiresIn,
                    .Interval = interval,
                    .timeNow = clock.Now(),
                    .timeSleep = clock.Sleep()};
  PollResult r;
  r.err = PollToken(provider, kTokenURL, "client-1", code, r.token);
  r.waits = clock.waits;
  auto posts = provider.posts();
  r.polls = posts.size();
  // Every poll posts the same three fields to the token endpoint.
  for (const auto& p : posts) {
    EXPECT_EQ(p.url, kTokenURL);
    EXPECT_EQ(p.values, (FormValues{{"client_id", "client-1"},
                                    {"device_code", "dc-1"},
                                    {"grant_type", "urn:ietf:params:oauth:grant-type:device_code"}}));
  }
  return r;
}

TEST(PollToken, WaitsOneIntervalBeforeEachPoll) {
  auto r = poll({Granted()});
  ASSERT_FALSE(r.err) << r.err.message();
  // A single poll still has one wait before it.
  EXPECT_EQ(r.waits, (std::vector<long>{5}));
  EXPECT_EQ(r.token.AccessToken, "at-1");
  EXPECT_EQ(r.token.Type, "Bearer");

  r = poll({Pending(), Pending(), Granted()});
  ASSERT_FALSE(r.err);
  EXPECT_EQ(r.polls, 3u);
  EXPECT_EQ(r.waits, (std::vector<long>{5, 5, 5}));
}

TEST(PollToken, SlowDownLengthensTheWaitForGood) {
  auto r = poll({Pending(), SlowDown(), Pending(), SlowDown(), Pending(), Granted()});
  ASSERT_FALSE(r.err);
  // The waits trace the steps: 5 (pending), 5 (slow_down, so 10), 10 (pending), 10 (slow_down, so
  // 15), 15 (pending), 15 (granted).
  EXPECT_EQ(r.waits, (std::vector<long>{5, 5, 10, 10, 15, 15}));
}

TEST(PollToken, EndsWhenTheCodeHasExpired) {
  // Lifetime 12 s, interval 5: polls at 5, 10 and 15 s; the answer at 15 s is past the deadline.
  auto r = poll({Pending()}, 5, 12);
  // The comparison is by base identity, which holds because ErrTimeout returns one shared object.
  EXPECT_EQ(r.err.base(), ErrTimeout().base());
  EXPECT_EQ(r.err.message(), "authentication timed out");
  EXPECT_EQ(r.polls, 3u);
  // A slow-down answer past the deadline ends it too.
  r = poll({SlowDown()}, 5, 4);
  EXPECT_EQ(r.err.message(), "authentication timed out");
  EXPECT_EQ(r.polls, 1u);
  // A poll exactly at the deadline is still answered.
  r = poll({Pending(), Granted()}, 5, 10);
  EXPECT_FALSE(r.err);
}

TEST(PollToken, OtherAnswersEndThePolling) {
  struct Case {
    http::Response answer;
    std::string error;
  };
  // A 200 whose body does not decode fails as a decoding error, not as a provider error.
  http::Response garbled = JSONAnswer(200, "{");
  const Case cases[] = {
      {JSONAnswer(403, R"({"error":"access_denied","error_description":"User cancelled"})"),
       "User cancelled (access_denied)"},
      {JSONAnswer(403, R"({"error":"access_denied"})"), "access_denied"},
      {JSONAnswer(400, R"({"error":"expired_token"})"), "expired_token"},
      {JSONAnswer(500, "{}"), "HTTP 500"},
      {garbled, "unexpected end of JSON input"},
  };
  for (const auto& c : cases) {
    // The Granted after each failing answer is never posted, since the failure ends the polling at
    // the second poll.
    auto r = poll({Pending(), c.answer, Granted()});
    EXPECT_EQ(r.err.message(), c.error);
    EXPECT_EQ(r.polls, 2u) << c.error;
  }
}

TEST(RefreshToken, PostsTheRefreshGrant) {
  ScriptedProvider provider({Granted()});
  Token tok;
  ASSERT_FALSE(RefreshToken(provider, kTokenURL, "client-1", "rt-0", tok));
  EXPECT_EQ(tok.RefreshToken, "rt-1");
  auto posts = provider.posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, kTokenURL);
  EXPECT_EQ(posts[0].values,
            (FormValues{{"client_id", "client-1"}, {"grant_type", "refresh_token"}, {"refresh_token", "rt-0"}}));

  // A provider error with a description reads "description (code)".
  ScriptedProvider refusing(
      {JSONAnswer(403, R"({"error":"invalid_grant","error_description":"Unknown or invalid refresh token."})")});
  EXPECT_EQ(RefreshToken(refusing, kTokenURL, "client-1", "rt-0", tok).message(),
            "Unknown or invalid refresh token. (invalid_grant)");
}

}  // namespace
}  // namespace skyherd::oauth
