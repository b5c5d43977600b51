#include "platform/http/http.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/fake_transport.hpp"

namespace skyherd::http {
namespace {

using testing::FakeTransport;

// A transport that answers each URL from a table: status and Location.
std::shared_ptr<FakeTransport> redirects(std::map<std::string, std::pair<int, std::string>> table) {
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
    std::string name, location, finalURL;
    bool credentialsKept;
  };
  const Case cases[] = {
      {"same origin", "/b", "https://a.test/b", true},
      {"same origin, default port spelt", "https://a.test:443/b", "https://a.test:443/b", true},
      {"other host", "https://b.test/b", "https://b.test/b", false},
      {"other port", "https://a.test:8443/b", "https://a.test:8443/b", false},
  };
  for (const auto& c : cases) {
    auto t = redirects({{"https://a.test/a", {307, c.location}}});
    Response resp;
    ASSERT_FALSE(Client(t).Do(credentialed("POST", "https://a.test/a"), resp)) << c.name;
    auto reqs = t->requests();
    ASSERT_EQ(reqs.size(), 2u) << c.name;
    const Request& second = reqs[1];
    EXPECT_EQ(second.url, c.finalURL) << c.name;
    EXPECT_EQ(resp.url, c.finalURL) << c.name;
    EXPECT_EQ(second.headers.Has("Authorization"), c.credentialsKept) << c.name;
    EXPECT_EQ(second.headers.Has("X-Access-Key"), c.credentialsKept) << c.name;
    EXPECT_EQ(second.headers.Get("Accept"), "application/json") << c.name;
    EXPECT_EQ(second.method, "POST") << c.name;  // 307 keeps method and body
    EXPECT_EQ(second.body.value_or(""), "{}\n") << c.name;
  }
}

TEST(ClientRedirects, SeeOtherTurnsIntoGetWithoutBody) {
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
  auto t = redirects({{"https://a.test/a", {302, "http://a.test/b"}}});
  Response resp;
  auto err = Client(t).Do(credentialed("GET", "https://a.test/a"), resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Get \"https://a.test/a\": refusing redirect from https to http: http://a.test/b");
  EXPECT_EQ(t->requests().size(), 1u);

  auto loop = redirects({{"https://a.test/a", {302, "/a"}}});
  err = Client(loop).Do(Request{.url = "https://a.test/a"}, resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Get \"https://a.test/a\": stopped after 10 redirects");
  EXPECT_EQ(loop->requests().size(), 11u);
}

TEST(ClientRedirects, RedirectWithoutLocationIsTheAnswer) {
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
  EXPECT_GE(*req.deadline, before + std::chrono::seconds(300));
  // An earlier deadline of the caller is kept.
  Request early{.url = "https://a.test/", .deadline = before + std::chrono::seconds(1)};
  ASSERT_FALSE(Client(t, std::chrono::seconds(300)).Do(early, resp));
  EXPECT_EQ(*t->requests().at(1).deadline, before + std::chrono::seconds(1));
}

TEST(Client, TransportErrorsNameTheRequestAndStayRetrievable) {
  auto t = std::make_shared<FakeTransport>([](const Request&, Response&) {
    return errors::Make<TransportError>(TransportError::Kind::Connect, false, "connection refused");
  });
  Response resp;
  auto err = Client(t).Do(Request{.method = "POST", .url = "https://a.test/x"}, resp);
  EXPECT_EQ(err.message(), "Post \"https://a.test/x\": connection refused");
  ASSERT_TRUE(err.as<TransportError>());
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Connect);
}

}  // namespace
}  // namespace skyherd::http
