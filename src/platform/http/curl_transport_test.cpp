#include "platform/http/curl_transport.hpp"

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "fake/fake_service.hpp"
#include "fake/tunnel.hpp"

namespace skyherd::http {
namespace {

using HeaderList = fake::HeaderList;

class CurlTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::TrustTestCA(); }

  errors::Error send(const Request& req, Response& resp) {
    return Client(std::make_shared<CurlTransport>()).Do(req, resp);
  }
  std::string url(std::string_view path) { return svc.BaseURL() + std::string(path); }

  fake::Service svc;
};

TEST_F(CurlTransportTest, SendsTheRequestExactlyAsBuilt) {
  svc.On("POST", "/api/v3/a/../b%2Fc", fake::Json(201, R"({"ok":true})"));
  Request req{.method = "POST", .url = url("/api/v3/a/../b%2Fc?x=1%202")};
  req.headers.Add("Content-Type", "application/json");
  req.headers.Add("User-Agent", "tester");
  req.headers.Add("X-Twice", "1");
  req.headers.Add("X-Twice", "2");
  req.body = std::string(2000, 'x');  // large enough for libcurl to think of Expect
  Response resp;
  ASSERT_FALSE(send(req, resp)) << "";
  EXPECT_EQ(resp.status, 201);
  EXPECT_EQ(resp.Status(), "201 Created");
  EXPECT_EQ(resp.body, R"({"ok":true})");
  EXPECT_EQ(resp.headers.Get("content-type"), "application/json");

  auto reqs = svc.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  const auto& got = reqs[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.path, "/api/v3/a/../b%2Fc");
  EXPECT_EQ(got.query, "x=1%202");
  EXPECT_EQ(got.body, *req.body);
  HeaderList want = {{"Content-Length", "2000"},
                     {"Content-Type", "application/json"},
                     {"Host", "127.0.0.1:" + std::to_string(svc.Port())},
                     {"User-Agent", "tester"},
                     {"X-Twice", "1"},
                     {"X-Twice", "2"}};
  HeaderList gotHeaders = got.headers;
  std::sort(gotHeaders.begin(), gotHeaders.end());
  EXPECT_EQ(gotHeaders, want);
}

TEST_F(CurlTransportTest, MethodsWithAndWithoutBody) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::string contentLength;  // "" when none is sent
  };
  const Case cases[] = {
      {"GET", std::nullopt, ""},         {"DELETE", std::nullopt, ""},        {"POST", std::nullopt, "0"},
      {"PUT", std::string("{}\n"), "3"}, {"PATCH", std::string("{}\n"), "3"}, {"DELETE", std::string("{}\n"), "3"},
  };
  svc.On("GET", "/m", fake::Json(200, "{}"));
  for (auto m : {"POST", "PUT", "PATCH", "DELETE"}) svc.On(m, "/m", fake::Json(200, "{}"));
  for (const auto& c : cases) {
    svc.ClearRequests();
    Response resp;
    ASSERT_FALSE(send(Request{.method = c.method, .url = url("/m"), .body = c.body}, resp));
    auto got = svc.Requests().at(0);
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.body, c.body.value_or(""));
    EXPECT_EQ(got.Header("Content-Length"), c.contentLength) << c.method;
    EXPECT_FALSE(got.HasHeader("Accept")) << c.method;
    EXPECT_FALSE(got.HasHeader("Content-Type")) << c.method;
    EXPECT_FALSE(got.HasHeader("Expect")) << c.method;
  }
}

TEST_F(CurlTransportTest, AnswersOfEveryStatusAreResponses) {
  svc.On("GET", "/teapot", fake::Text(418, "text/plain", "short and stout"));
  Response resp;
  ASSERT_FALSE(send(Request{.url = url("/teapot")}, resp));
  EXPECT_EQ(resp.Status(), "418 I'm a teapot");
  EXPECT_EQ(resp.body, "short and stout");
}

TEST_F(CurlTransportTest, HeaderInjectionIsRefusedBeforeSending) {
  Request req{.url = url("/x")};
  req.headers.Add("Authorization", "Bearer a\r\nX-Evil: 1");
  Response resp;
  auto err = send(req, resp);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("invalid header field value for \"Authorization\""), std::string::npos);
  EXPECT_EQ(err.message().find("Bearer"), std::string::npos);  // the value is not shown
  EXPECT_TRUE(svc.Requests().empty());
}

TEST_F(CurlTransportTest, UntrustedServerIsRefused) {
  setenv("SSL_CERT_FILE", "/dev/null", 1);
  Response resp;
  auto err = send(Request{.url = url("/x")}, resp);
  ASSERT_TRUE(err);
  ASSERT_TRUE(err.as<TransportError>());
  EXPECT_FALSE(err.as<TransportError>()->sent());
  EXPECT_TRUE(svc.Requests().empty());
}

TEST_F(CurlTransportTest, CertificateDirectoryIsHonoured) {
  // A hashed directory holding the test CA, in place of the file.
  // One per process: test runs of other builds may share the temporary folder.
  std::string dir = ::testing::TempDir() + "skyherd-certdir-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  FILE* f = std::fopen(fake::TestCAFile().c_str(), "r");
  ASSERT_TRUE(f);
  X509* ca = PEM_read_X509(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  ASSERT_TRUE(ca);
  char name[16];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(ca));
  X509_free(ca);
  std::filesystem::remove(dir + "/" + name);
  std::filesystem::copy_file(fake::TestCAFile(), dir + "/" + name);
  unsetenv("SSL_CERT_FILE");
  setenv("SSL_CERT_DIR", dir.c_str(), 1);
  svc.On("GET", "/x", fake::Json(200, "{}"));
  Response resp;
  EXPECT_FALSE(send(Request{.url = url("/x")}, resp));
  EXPECT_EQ(resp.status, 200);
  std::filesystem::remove_all(dir);
}

TEST_F(CurlTransportTest, FailuresOnPurpose) {
  svc.On("GET", "/drop", fake::Drop());
  svc.On("GET", "/slow", fake::Stall());
  Response resp;
  auto err = send(Request{.url = url("/drop")}, resp);
  ASSERT_TRUE(err);
  ASSERT_TRUE(err.as<TransportError>());
  EXPECT_TRUE(err.as<TransportError>()->sent());
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Exchange);

  Client limited(std::make_shared<CurlTransport>(), fake::kStallLimit);
  err = limited.Do(Request{.url = url("/slow")}, resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Timeout);
  EXPECT_EQ(err.message(), "Get \"" + url("/slow") + "\": time limit exceeded while waiting for the answer");

  auto cancelled = std::make_shared<std::atomic<bool>>(true);
  err = send(Request{.url = url("/slow"), .cancel = cancelled}, resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Cancelled);
}

TEST_F(CurlTransportTest, ConnectionRefusedIsAConnectFailure) {
  int port = svc.Port();
  std::string dead = "https://127.0.0.1:" + std::to_string(port == 1 ? 2 : 1) + "/x";
  Response resp;
  auto err = send(Request{.method = "POST", .url = dead}, resp);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Connect);
  EXPECT_FALSE(err.as<TransportError>()->sent());
  EXPECT_EQ(err.message().rfind("Post \"" + dead + "\": ", 0), 0u) << err.message();
}

// Sets environment variables for one scope (nullptr: unset), and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_)
      value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(CurlTransportTest, ErrorsNeverShowAnAddressPassword) {
  // No exchange leaves the machine: the proxies fail before any connection, and the host that
  // cannot be resolved has a label longer than DNS allows (63 bytes), so the resolver refuses it
  // without asking a name server.
  const std::string unresolvable = std::string(70, 'a') + ".invalid";
  struct Case {
    std::string name;
    std::string proxy;  // HTTPS_PROXY; empty: none
    std::string target;
    std::string shown;  // what the error must show in place of the address, if it quotes it
  };
  const std::string target = url("/x");
  const Case cases[] = {
      {"proxy port that is no number", "http://user:secret@127.0.0.1:notaport", target,
       "'http://user:***@127.0.0.1:notaport'"},
      {"proxy scheme not supported", "ftp://user:secret@127.0.0.1:21", target, "'ftp://user:***@127.0.0.1:21'"},
      {"proxy host that cannot be resolved", "http://user:secret@" + unresolvable + ":3128", target, ""},
      {"proxy without a scheme", "user:secret@127.0.0.1:notaport", target, "'user:***@127.0.0.1:notaport'"},
      {"password in the requested address", "", "https://user:secret@" + unresolvable + "/x",
       "Get \"https://user:***@" + unresolvable + "/x\": "},
  };
  for (const auto& c : cases) {
    ScopedEnv env({{"HTTPS_PROXY", c.proxy.empty() ? nullptr : c.proxy.c_str()},
                   {"https_proxy", nullptr},
                   {"ALL_PROXY", nullptr},
                   {"all_proxy", nullptr},
                   {"NO_PROXY", nullptr},
                   {"no_proxy", nullptr}});
    Response resp;
    auto err = send(Request{.url = c.target}, resp);
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ(err.message().find("secret"), std::string::npos) << c.name << ": " << err.message();
    ASSERT_TRUE(err.as<TransportError>()) << c.name;
    EXPECT_EQ(err.as<TransportError>()->message().find("secret"), std::string::npos) << c.name;
    if (!c.shown.empty()) {
      EXPECT_NE(err.message().find(c.shown), std::string::npos) << c.name << ": " << err.message();
    }
  }
  EXPECT_TRUE(svc.Requests().empty());
}

// Every TLS connection, to the server or to an HTTPS proxy on the way, is TLS 1.2 or later to a
// host that its certificate names in a subjectAltName; a refused one is refused before anything
// is sent, with the reason.
TEST_F(CurlTransportTest, TlsBelow12AndNamesOnlyInTheCommonNameAreRefused) {
  using fake::Handshake;
  struct Case {
    std::string name;
    Handshake server;
    std::optional<Handshake> proxy;  // an HTTPS proxy on the way; none: straight to the server
    std::string host;                // of the URL
    std::string error;               // what the error says; empty: the exchange succeeds
  };
  const std::string oldTls = "the server offers no TLS version of 1.2 or later";
  const std::string cnOnly =
      "the certificate presented for 127.0.0.1 has no subjectAltName (a host named only in the subject CN is not "
      "accepted)";
  const Case cases[] = {
      {"address named in the subjectAltName", Handshake::Standard, {}, "127.0.0.1", ""},
      {"host name in the subjectAltName", Handshake::Standard, {}, "localhost", ""},
      {"TLS 1.1 server", Handshake::Tls11Only, {}, "127.0.0.1", oldTls},
      {"address named only in the CN", Handshake::CommonNameOnly, {}, "127.0.0.1", cnOnly},
      {"through an HTTPS proxy, to a host name", Handshake::Standard, Handshake::Standard, "api.skyherd.example", ""},
      {"through an HTTPS proxy, to an address", Handshake::Standard, Handshake::Standard, "127.0.0.1", ""},
      {"TLS 1.1 server through an HTTPS proxy", Handshake::Tls11Only, Handshake::Standard, "127.0.0.1", oldTls},
      {"CN-only server through an HTTPS proxy", Handshake::CommonNameOnly, Handshake::Standard, "127.0.0.1", cnOnly},
      {"TLS 1.1 proxy", Handshake::Standard, Handshake::Tls11Only, "api.skyherd.example", oldTls},
      {"proxy named only in the CN", Handshake::Standard, Handshake::CommonNameOnly, "api.skyherd.example", cnOnly},
  };
  for (const auto& c : cases) {
    fake::Service server(c.server);
    server.On("GET", "/x", fake::Json(200, "{}"));
    std::optional<fake::Tunnel> proxy;
    if (c.proxy) proxy.emplace(server.Port(), *c.proxy);
    const std::string proxyURL = proxy ? proxy->URL() : "";
    ScopedEnv env({{"HTTPS_PROXY", proxy ? proxyURL.c_str() : nullptr},
                   {"https_proxy", nullptr},
                   {"ALL_PROXY", nullptr},
                   {"all_proxy", nullptr},
                   {"NO_PROXY", nullptr},
                   {"no_proxy", nullptr}});
    const std::string target = "https://" + c.host + ":" + std::to_string(server.Port()) + "/x";
    Response resp;
    auto err = send(Request{.url = target}, resp);
    if (proxy && c.proxy == Handshake::Standard) {  // the way to the server went through the proxy
      EXPECT_EQ(proxy->Connects(), std::vector<std::string>{c.host + ":" + std::to_string(server.Port())}) << c.name;
    }
    if (c.error.empty()) {
      EXPECT_FALSE(err) << c.name << ": " << err.message();
      EXPECT_EQ(resp.status, 200) << c.name;
      EXPECT_EQ(server.Requests().size(), 1u) << c.name;
      continue;
    }
    ASSERT_TRUE(err) << c.name;
    EXPECT_EQ(err.message().rfind("Get \"" + target + "\": " + c.error, 0), 0u) << c.name << ": " << err.message();
    ASSERT_TRUE(err.as<TransportError>()) << c.name;
    if (!proxy) {  // through a proxy, its CONNECT counts as sent
      EXPECT_FALSE(err.as<TransportError>()->sent()) << c.name;
    }
    EXPECT_TRUE(server.Requests().empty()) << c.name;
  }
}

TEST_F(CurlTransportTest, CrossOriginRedirectLeavesCredentialsBehind) {
  fake::Service other;
  other.On("GET", "/landing", fake::Json(200, R"({"here":1})"));
  svc.On("GET", "/go",
         fake::Answer(fake::Reply{.status = 302, .headers = {{"Location", other.BaseURL() + "/landing"}}}));
  Request req{.url = url("/go")};
  req.headers.Add("Authorization", "Bearer secret");
  req.headers.Add("x-access-key", "key");
  Response resp;
  ASSERT_FALSE(send(req, resp));
  EXPECT_EQ(resp.body, R"({"here":1})");
  auto got = other.Requests().at(0);
  EXPECT_FALSE(got.HasHeader("Authorization"));
  EXPECT_FALSE(got.HasHeader("X-Access-Key"));
}

TEST_F(CurlTransportTest, ReportsTheProgressOfTheBody) {
  std::string body(256 * 1024, 'b');
  svc.On("GET", "/big", fake::Text(200, "application/octet-stream", body));
  std::int64_t lastReceived = 0, lastTotal = 0;
  Request req{.url = url("/big")};
  req.progress = [&](std::int64_t received, std::int64_t total) {
    EXPECT_GE(received, lastReceived);
    lastReceived = received;
    lastTotal = total;
  };
  Response resp;
  ASSERT_FALSE(send(req, resp));
  EXPECT_EQ(resp.body.size(), body.size());
  EXPECT_EQ(lastReceived, static_cast<std::int64_t>(body.size()));
  EXPECT_EQ(lastTotal, static_cast<std::int64_t>(body.size()));
}

TEST_F(CurlTransportTest, BodiesPastTheLimitAreRefused) {
  const struct {
    std::size_t size;
    bool refused;
  } cases[] = {{0, false}, {4096, false}, {4097, true}, {1 << 20, true}};
  for (const auto& c : cases) {
    svc.On("GET", "/sized", fake::Text(200, "application/json", std::string(c.size, 'x')));
    Response resp;
    auto err = Client(std::make_shared<CurlTransport>(4096)).Do(Request{.url = url("/sized")}, resp);
    EXPECT_EQ(static_cast<bool>(err), c.refused) << c.size;
    if (!c.refused) {
      EXPECT_EQ(resp.body.size(), c.size);
      continue;
    }
    ASSERT_TRUE(err.as<TransportError>());
    EXPECT_EQ(err.as<TransportError>()->kind(), TransportError::Kind::Refused);
    EXPECT_EQ(err.message(), "Get \"" + url("/sized") + "\": answer body larger than 4096 bytes");
    EXPECT_TRUE(resp.body.empty());
  }
}

}  // namespace
}  // namespace skyherd::http
