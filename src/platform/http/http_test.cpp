/*
 * Tests the Client's redirect policy, deadline and error text through a FakeTransport that answers
 * each request through a handler and keeps the requests it received, in order. redirects() builds
 * a handler from a URL table, and credentialed() builds a request carrying secret headers and a
 * body. Each test then reads t->requests() to see exactly what each hop would have sent.
 */
#include "platform/http/http.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/fake_transport.hpp"

namespace skyherd::http {
namespace {

using testing::FakeTransport;

// A transport that answers each URL from a table: status and Location.
std::shared_ptr<FakeTransport> redirects(std::map<std::string, std::pair<int, std::string>> table) {
  // The table is captured by value, so the handler keeps its own copy; any URL not listed answers
  // 200 without Location, which ends the Client's loop.
  return std::make_shared<FakeTransport>([table](const Request& req, Response& resp) {
    auto it = table.find(req.url);
    if (it == table.end()) {
      resp.status = 200;
      return errors::Error();
    }
    resp.status = it->second.first;
    resp.headers.Add("Location", it->second.second);
    return errors::Error();
  });
}

// One credential header is added in lower case to exercise case-insensitive deletion; Accept must
// survive every redirect.
Request credentialed(std::string method, std::string url) {
  Request req{.method = std::move(method), .url = std::move(url)};
  req.headers.Add("Authorization", "Bearer secret");
  req.headers.Add("x-access-key", "key");
  req.headers.Add("Content-Type", "application/json");
  req.headers.Add("Accept", "application/json");
  req.body = "{}\n";
  return req;
}

TEST(ClientRedirects, CredentialsStayWithTheirOrigin) {
  struct Case {
    std::string name, method, location, finalURL;
    bool credentialsKept;
  };
  const Case cases[] = {
      {"same origin", "POST", "/b", "https://a.test/b", true},
      {"same origin, default port spelt", "POST", "https://a.test:443/b", "https://a.test:443/b", true},
      {"other host", "GET", "https://b.test/b", "https://b.test/b", false},
      {"other port", "GET", "https://a.test:8443/b", "https://a.test:8443/b", false},
  };
  for (const auto& c : cases) {
    auto t = redirects({{"https://a.test/a", {307, c.location}}});
    Request req = credentialed(c.method, "https://a.test/a");
    // Without this, the other-origin 307 cases would be refused for carrying a body instead of
    // being followed.
    if (c.method == "GET") req.body.reset();
    Response resp;
    ASSERT_FALSE(Client(t).Do(req, resp)) << c.name;
    auto reqs = t->requests();
    // The original request plus exactly one followed redirect.
    ASSERT_EQ(reqs.size(), 2u) << c.name;
    const Request& second = reqs[1];
    EXPECT_EQ(second.url, c.finalURL) << c.name;
    EXPECT_EQ(resp.url, c.finalURL) << c.name;
    EXPECT_EQ(second.headers.Has("Authorization"), c.credentialsKept) << c.name;
    EXPECT_EQ(second.headers.Has("X-Access-Key"), c.credentialsKept) << c.name;
    EXPECT_EQ(second.headers.Get("Accept"), "application/json") << c.name;
    EXPECT_EQ(second.method, c.method) << c.name;  // 307 keeps method and body
    EXPECT_EQ(second.body, req.body) << c.name;
  }
}

TEST(ClientRedirects, BodyIsNeverSentToAnotherOrigin) {
  struct Case {
    int status;
    std::string location;
    bool followed;
  };
  // 307 and 308 to another origin, whether by host or by port, are refused before any second
  // request; 302 and 303 are followed because the POST turns into a bodiless GET.
  const Case cases[] = {
      {307, "https://b.test/token", false},
      {308, "https://a.test:8443/token", false},
      {307, "/token", true},                // same origin keeps the body
      {303, "https://b.test/token", true},  // turns into a GET without body
      {302, "https://b.test/token", true},
  };
  for (const auto& c : cases) {
    auto t = redirects({{"https://a.test/a", {c.status, c.location}}});
    Request req = credentialed("POST", "https://a.test/a");
    req.body = "refresh_token=secret";
    Response resp;
    auto err = Client(t).Do(req, resp);
    EXPECT_EQ(t->requests().size(), c.followed ? 2u : 1u) << c.status << " " << c.location;
    if (c.followed) {
      EXPECT_FALSE(err) << err.message();
      continue;
    }
    ASSERT_TRUE(err) << c.status;
    // The error names the original URL and the Location as written, never the body.
    EXPECT_EQ(err.message(),
              "Post \"https://a.test/a\": refusing to send the request body to another origin: " + c.location);
    // The body's secret must appear nowhere in the message.
    EXPECT_EQ(err.message().find("secret"), std::string::npos);
  }
}

TEST(ClientRedirects, SeeOtherTurnsIntoGetWithoutBody) {
  // 301 and 302 act like 303 here: the POST becomes GET, and Content-Type leaves with the body.
  for (int status : {301, 302, 303}) {
    auto t = redirects({{"https://a.test/a", {status, "/b"}}});
    Response resp;
    ASSERT_FALSE(Client(t).Do(credentialed("POST", "https://a.test/a"), resp));
    auto second = t->requests().at(1);
    EXPECT_EQ(second.method, "GET") << status;
    EXPECT_FALSE(second.body) << status;
    EXPECT_FALSE(second.headers.Has("Content-Type")) << status;
  }
}

TEST(ClientRedirects, DowngradeAndLoopsAreRefused) {
  // Refused before a second request, so the credentials never reach the plain-http URL.
  auto t = redirects({{"https://a.test/a", {302, "http://a.test/b"}}});
  Response resp;
  auto err = Client(t).Do(credentialed("GET", "https://a.test/a"), resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Get \"https://a.test/a\": refusing redirect from https to http: http://a.test/b");
  EXPECT_EQ(t->requests().size(), 1u);

  // "/a" resolves back to the same URL, so every answer is another redirect: 11 requests, the
  // first plus 10 followed redirects.
  auto loop = redirects({{"https://a.test/a", {302, "/a"}}});
  err = Client(loop).Do(Request{.url = "https://a.test/a"}, resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Get \"https://a.test/a\": stopped after 10 redirects");
  EXPECT_EQ(loop->requests().size(), 11u);
}

TEST(ClientRedirects, RedirectWithoutLocationIsTheAnswer) {
  // Every request gets 302 with no Location.
  auto t = std::make_shared<FakeTransport>([](const Request&, Response& resp) {
    resp.status = 302;
    return errors::Error();
  });
  Response resp;
  ASSERT_FALSE(Client(t).Do(Request{.url = "https://a.test/a"}, resp));
  EXPECT_EQ(resp.status, 302);
}

TEST(Client, TimeLimitBecomesTheRequestDeadline) {
  auto t = std::make_shared<FakeTransport>();
  Response resp;
  auto before = Clock::now();
  ASSERT_FALSE(Client(t, std::chrono::seconds(300)).Do(Request{.url = "https://a.test/"}, resp));
  auto req = t->requests().at(0);
  ASSERT_TRUE(req.deadline);
  // GE because the deadline is taken after `before` was sampled.
  EXPECT_GE(*req.deadline, before + std::chrono::seconds(300));
  // An earlier deadline of the caller is kept.
  Request early{.url = "https://a.test/", .deadline = before + std::chrono::seconds(1)};
  ASSERT_FALSE(Client(t, std::chrono::seconds(300)).Do(early, resp));
  // Equal exactly: the caller's deadline, 1 s away, is earlier than now plus 300 s, so it is kept
  // unchanged.
  EXPECT_EQ(*t->requests().at(1).deadline, before + std::chrono::seconds(1));
}

TEST(Client, TransportErrorsNameTheRequestAndStayRetrievable) {
  auto t = std::make_shared<FakeTransport>([](const Request&, Response&) {
    return errors::Make<TransportError>(TransportError::Kind::Connect, false, "connection refused");
  });
  Response resp;
  auto err = Client(t).Do(Request{.method = "POST", .url = "https://a.test/x"}, resp);
  // "Post" comes from operationName, followed by the quoted URL and the transport's own text.
  EXPECT_EQ(err.message(), "Post \"https://a.test/x\": connection refused");
  // Wrapping keeps the TransportError reachable, so callers can still inspect its kind and sent
  // flag.
  ASSERT_TRUE(err.as<TransportError>());
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Connect);
}

}  // namespace
}  // namespace skyherd::http
