#pragma once
// The retrying transport of the API client: a failed exchange is sent again at once, at most
// three attempts in all, only where sending it again cannot do a change twice, and never once
// the request's deadline has passed.
#include <memory>
#include <string_view>

#include "platform/http/http.hpp"

namespace skyherd::apiclient {

// Methods whose repetition has the effect of one request.
bool IdempotentMethod(std::string_view method);

// Whether an attempt that failed with `err` may be followed by another: only transport
// failures; one that may have happened after the request reached the server only for an
// idempotent method; never a cancelled or refused request.
bool Retryable(std::string_view method, const errors::Error& err);

class retryRoundTrip : public http::Transport {
 public:
  explicit retryRoundTrip(std::shared_ptr<http::Transport> rt, int retryNum = 3)
      : retryNum_(retryNum), rt_(std::move(rt)) {}

  // Sends a fresh copy of the request (with its whole body) per attempt; an answer of any
  // status ends the attempts. After the last failure that failure is returned.
  errors::Error RoundTrip(const http::Request& req, http::Response& resp) override;

 private:
  int retryNum_;
  std::shared_ptr<http::Transport> rt_;
};

}  // namespace skyherd::apiclient
