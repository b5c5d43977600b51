/*
 * Tests retryRoundTrip: attempt counts per method and failure kind against a transport that always
 * fails, the deadline check, a curl transport against a fake service that stalls or drops the
 * connection, a second attempt carrying the whole request, and answers or non-transport errors
 * ending the attempts at once.
 */
#include "pkg/apiclient/retry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "fake/fake_service.hpp"
#include "platform/http/curl_transport.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::apiclient {
namespace {

using Kind = http::TransportError::Kind;

// A transport failing every attempt in one way.
std::shared_ptr<testing::FakeTransport> failing(Kind kind, bool sent) {
  // Every attempt fails the same way, so the count is either the attempt limit or 1.
  return std::make_shared<testing::FakeTransport>([kind, sent](const http::Request&, http::Response&) {
    return errors::Make<http::TransportError>(kind, sent, "broken");
  });
}

TEST(RetryRoundTrip, AttemptsByMethodAndFailure) {
  struct Case {
    std::string method;
    Kind kind;
    bool sent;
    size_t attempts;
  } cases[] = {
      // Connection set-up failures: every method is sent again.
      {"GET", Kind::Connect, false, 3},
      {"POST", Kind::Connect, false, 3},
      {"PATCH", Kind::Connect, false, 3},
      {"POST", Kind::Timeout, false, 3},
      // Failures after the request may have reached the server: idempotent methods only.
      {"GET", Kind::Exchange, true, 3},
      {"HEAD", Kind::Exchange, true, 3},
      {"PUT", Kind::Exchange, true, 3},
      {"DELETE", Kind::Exchange, true, 3},
      {"OPTIONS", Kind::Exchange, true, 3},
      {"POST", Kind::Exchange, true, 1},
      {"PATCH", Kind::Exchange, true, 1},
      {"POST", Kind::Timeout, true, 1},
      {"GET", Kind::Timeout, true, 3},
      // Neither a cancelled nor a refused request is sent again.
      {"GET", Kind::Cancelled, false, 1},
      {"GET", Kind::Refused, false, 1},
  };
  for (const auto& c : cases) {
    auto rt = failing(c.kind, c.sent);
    // The default limit of 3 attempts.
    retryRoundTrip retry(rt);
    http::Response resp;
    auto err = retry.RoundTrip({.method = c.method, .url = "https://h/x", .body = "{}"}, resp);
    ASSERT_TRUE(err);
    EXPECT_TRUE(err.is<http::TransportError>());
    // The fake records each attempt it received, so the count of its requests is the number of
    // attempts.
    EXPECT_EQ(rt->requests().size(), c.attempts) << c.method << " kind " << static_cast<int>(c.kind);
  }
}

// A timeout before sending is retryable, so only the deadline stops the loop; a passed deadline
// still lets the first attempt run, because the check comes after it.
TEST(RetryRoundTrip, NoAttemptStartsAfterTheDeadline) {
  const auto now = http::Clock::now();
  const struct {
    const char* name;
    std::optional<http::Clock::time_point> deadline;
    size_t attempts;
  } cases[] = {
      {"no deadline", std::nullopt, 3},
      {"deadline ahead", now + std::chrono::hours(1), 3},
      {"deadline passed", now - std::chrono::milliseconds(1), 1},
  };
  for (const auto& c : cases) {
    auto rt = failing(Kind::Timeout, false);
    retryRoundTrip retry(rt);
    http::Response resp;
    auto err = retry.RoundTrip({.method = "GET", .url = "https://h/x", .deadline = c.deadline}, resp);
    // Every fake failure reads "broken", so this shows which failure is returned, not how many
    // attempts ran.
    EXPECT_EQ(err.message(), "broken") << c.name;  // the failure itself, not a later attempt's
    EXPECT_EQ(rt->requests().size(), c.attempts) << c.name;
  }
}

// The client's time limit covers all attempts: once it ends the stalled GET, the deadline has
// passed and no second attempt starts. The dropped GET fails before any answer and is retried
// until the limit of 3.
TEST(RetryRoundTrip, StalledPeerEndsOnceAtTheTimeLimit) {
  fake::TrustTestCA();
  fake::Service svc;
  svc.On("GET", "/stalled", fake::Stall());
  svc.On("GET", "/dropped", fake::Drop());
  // The limit is what the stalled exchange waits for; the dropped one ends long before its own.
  const struct {
    std::string path, message;
    std::chrono::milliseconds limit;
    size_t attempts;
  } cases[] = {
      {"/stalled", "time limit exceeded while waiting for the answer", fake::kStallLimit, 1},
      {"/dropped", "", std::chrono::minutes(1), 3},  // dropped before an answer: sent again at once
  };
  for (const auto& c : cases) {
    svc.ClearRequests();
    // A real curl transport under the retrying one, with the case's limit.
    http::Client client(std::make_shared<retryRoundTrip>(std::make_shared<http::CurlTransport>()), c.limit);
    http::Response resp;
    const std::string url = svc.BaseURL() + c.path;
    auto err = client.Do(http::Request{.url = url}, resp);
    ASSERT_TRUE(err) << c.path;
    if (!c.message.empty()) {
      EXPECT_EQ(err.message(), "Get \"" + url + "\": " + c.message);
    }
    EXPECT_EQ(svc.Requests().size(), c.attempts) << c.path;
  }
}

// The first attempt fails after sending; PUT is idempotent, so it is sent again, and both attempts
// carry the same body and header.
TEST(RetryRoundTrip, SecondAttemptAnswersWithTheWholeRequest) {
  int calls = 0;
  auto rt = std::make_shared<testing::FakeTransport>([&calls](const http::Request&, http::Response& resp) {
    if (++calls == 1) return errors::Make<http::TransportError>(Kind::Exchange, true, "reset");
    resp.status = 201;
    resp.body = "done";
    return errors::Error{};
  });
  retryRoundTrip retry(rt);
  http::Response resp;
  http::Request req{.method = "PUT", .url = "https://h/x", .body = "payload"};
  req.headers.Add("X-A", "1");
  EXPECT_FALSE(retry.RoundTrip(req, resp));
  EXPECT_EQ(resp.status, 201);
  EXPECT_EQ(resp.body, "done");
  auto sent = rt->requests();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& r : sent) {
    EXPECT_EQ(r.body, "payload");
    EXPECT_EQ(r.headers.Get("X-A"), "1");
  }
}

// A 500 status is an answer, not a failure, so it is not retried; an error that is not a transport
// error ends the attempts after one as well.
TEST(RetryRoundTrip, AnswersOfAnyStatusAndOtherErrorsEndAtOnce) {
  auto answer500 = std::make_shared<testing::FakeTransport>([](const http::Request&, http::Response& resp) {
    resp.status = 500;
    return errors::Error{};
  });
  retryRoundTrip retry(answer500);
  http::Response resp;
  EXPECT_FALSE(retry.RoundTrip({.method = "GET", .url = "https://h/x"}, resp));
  EXPECT_EQ(resp.status, 500);
  EXPECT_EQ(answer500->requests().size(), 1u);

  auto plain = std::make_shared<testing::FakeTransport>(
      [](const http::Request&, http::Response&) { return errors::New("not a transport failure"); });
  retryRoundTrip other(plain);
  EXPECT_EQ(other.RoundTrip({.method = "GET", .url = "https://h/x"}, resp).message(), "not a transport failure");
  EXPECT_EQ(plain->requests().size(), 1u);
}

}  // namespace
}  // namespace skyherd::apiclient
