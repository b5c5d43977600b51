#pragma once
// Test helpers: an identity provider that answers form posts from a script, and a clock whose
// waits pass at once.
#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pkg/oauth/device.hpp"
#include "pkg/oauth/form.hpp"

namespace skyherd::oauth::testing {

struct Post {
  std::string url;
  FormValues values;
};

inline http::Response JSONAnswer(int status, std::string body) {
  http::Response r;
  r.status = status;
  r.headers.Set("Content-Type", "application/json; charset=utf-8");
  r.body = std::move(body);
  return r;
}

// A device-code answer; `interval` is the member text of the interval (may be left out).
inline http::Response CodeAnswer(const std::string& interval = R"("interval":5,)") {
  return JSONAnswer(200, R"({"device_code":"dc-1","user_code":"ABCD-EFGH",)"
                         R"("verification_uri":"https://idp.test/activate",)"
                         R"("verification_uri_complete":"https://idp.test/activate?user_code=ABCD-EFGH",)" +
                             interval + R"("expires_in":900})");
}

inline http::Response Pending() { return JSONAnswer(400, R"({"error":"authorization_pending"})"); }
inline http::Response SlowDown() { return JSONAnswer(400, R"({"error":"slow_down"})"); }
inline http::Response Granted() {
  return JSONAnswer(200, R"({"access_token":"at-1","refresh_token":"rt-1","id_token":"id-1",)"
                         R"("token_type":"Bearer","scope":"openid","expires_in":86400})");
}

// Answers the posts with the scripted answers in turn; the last one keeps answering.
class ScriptedProvider : public FormPoster {
 public:
  explicit ScriptedProvider(std::vector<http::Response> answers) : answers_(std::move(answers)) {}

  errors::Error PostForm(const std::string& url, const FormValues& values, http::Response& resp) override {
    std::lock_guard lock(mu_);
    size_t i = std::min(posts_.size(), answers_.size() - 1);
    posts_.push_back({url, values});
    resp = answers_[i];
    return {};
  }

  std::vector<Post> posts() const {
    std::lock_guard lock(mu_);
    return posts_;
  }

 private:
  std::vector<http::Response> answers_;
  mutable std::mutex mu_;
  std::vector<Post> posts_;
};

// A pipe standing in for the standard input.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0); }
  ~Pipe() {
    closeWrite();
    ::close(fds_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int readEnd() const { return fds_[0]; }
  void write(std::string_view text) { EXPECT_EQ(::write(fds_[1], text.data(), text.size()), ssize_t(text.size())); }
  void closeWrite() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }
  // What is still unread, up to the end of input (closes the write end).
  std::string rest() {
    closeWrite();
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds_[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

// A clock that stands still except when the code waits; the waits are recorded in seconds.
struct FakeClock {
  PollClock::time_point now{};
  std::vector<long> waits;

  TimeNow Now() {
    return [this] { return now; };
  }
  TimeSleep Sleep() {
    return [this](std::chrono::seconds d) {
      waits.push_back(static_cast<long>(d.count()));
      now += d;
    };
  }
};

}  // namespace skyherd::oauth::testing
