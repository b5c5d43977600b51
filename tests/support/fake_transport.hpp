#pragma once
// A transport for unit tests: records every request and answers with the function the test
// gives (by default 200 with an empty body).
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/http/http.hpp"

namespace skyherd::testing {

class FakeTransport : public http::Transport {
 public:
  using Answer = std::function<errors::Error(const http::Request&, http::Response&)>;

  explicit FakeTransport(Answer answer = nullptr) : answer_(std::move(answer)) {}

  errors::Error RoundTrip(const http::Request& req, http::Response& resp) override {
    {
      std::lock_guard lock(mu_);
      requests_.push_back(req);
    }
    if (!answer_) {
      resp.status = 200;
      return {};
    }
    return answer_(req, resp);
  }

  std::vector<http::Request> requests() const {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  Answer answer_;
  mutable std::mutex mu_;
  std::vector<http::Request> requests_;
};

}  // namespace skyherd::testing
