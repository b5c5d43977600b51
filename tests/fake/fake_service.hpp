#pragma once
// A fake of the service for tests: one HTTPS server on 127.0.0.1 with a certificate of a test CA
// made at run time. It records every request it gets and answers from the routes a test
// registers; a reply can also be garbled, dropped or held back on purpose.
//
//   fake::Service svc;
//   fake::TrustTestCA();                       // SSL_CERT_FILE -> the test CA
//   svc.On("GET", "/api/v3/user-info", fake::Json(200, R"({"user":{}})"));
//   ... svc.BaseURL() + "/api/v3" ...
//   svc.Requests()[0].Header("Authorization")
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake/test_ca.hpp"

namespace httplib {
class Server;
}

namespace skyherd::fake {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // raw request target: path and query as received
  std::string path;    // raw path, still percent-escaped
  std::string query;   // raw query without "?", empty when none
  HeaderList headers;  // as received (names as sent), without the server's own additions
  std::string body;

  // First value of a header (name compared without regard to case), or empty.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::string contentType{};  // empty: no Content-Type
  std::string body{};
  HeaderList headers{};
  bool drop = false;   // close the connection without answering
  bool stall = false;  // answer nothing while the service lives
};

using Handler = std::function<Reply(const RecordedRequest&)>;

// A fixed answer.
Handler Answer(Reply r);
Handler Json(int status, std::string body);
Handler Text(int status, std::string contentType, std::string body);
// 200 under application/json with bytes that are not JSON.
Handler Garbled();
// Closes the connection without an answer.
Handler Drop();
// Takes the request and answers nothing until the service closes: the client's own time limit
// ends the exchange, however long the client took to send it.
Handler Stall();
// A client's time limit for a request answered by Stall: the connection, the handshake and the
// request take about ten milliseconds on an idle machine, and a few hundred on a busy one; the
// limit then ends the exchange while it waits for the answer.
inline constexpr std::chrono::milliseconds kStallLimit{1000};
// Answers with the handlers in turn; the last one keeps answering.
Handler Sequence(std::vector<Handler> hs);

class Service {
 public:
  explicit Service(Handshake handshake = Handshake::Standard);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  int Port() const;
  std::string BaseURL() const;  // "https://127.0.0.1:<port>"

  // Registers an answer for a method and a raw path; a path ending in "*" matches every path
  // that begins with what precedes it. The last matching registration wins. Requests that
  // match no route get 404 with a text body.
  void On(std::string method, std::string path, Handler h);

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where the test servers' stalled answers wait: released all at once when the server closes.
class Hold {
 public:
  void Wait();
  void Release();

 private:
  std::mutex mu_;
  std::condition_variable released_;
  bool open_ = false;
};

// Gives a test server a minute, instead of the library's five seconds, for each wait on a
// client: the next handshake message, the request, room for the answer. A client of the same
// test that a busy machine has not run for a few seconds is then still served; nothing in the
// tests waits for these limits, since every client closes its connection when done.
void WaitForSlowClients(httplib::Server& server);

// The test CA made for this process: the PEM file to trust.
const std::string& TestCAFile();
// Points SSL_CERT_FILE at the test CA (and clears SSL_CERT_DIR).
void TrustTestCA();

}  // namespace skyherd::fake
