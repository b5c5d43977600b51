/*
 * Chooses which failed exchanges may be sent again and resends them through the wrapped transport,
 * immediately, up to retryNum_ attempts.
 */
#include "pkg/apiclient/retry.hpp"

#include <array>

namespace skyherd::apiclient {

bool IdempotentMethod(std::string_view method) {
  constexpr std::array<std::string_view, 5> kIdempotent{"GET", "HEAD", "PUT", "DELETE", "OPTIONS"};
  for (auto m : kIdempotent)
    if (m == method) return true;
  return false;
}

bool Retryable(std::string_view method, const errors::Error& err) {
  const auto* failure = err.as<http::TransportError>();
  if (!failure) return false;
  using Kind = http::TransportError::Kind;
  // These end the attempts even when the request was never sent.
  if (failure->kind() == Kind::Cancelled || failure->kind() == Kind::Refused) return false;
  // An attempt that never reached the server, such as a POST that could not connect, may be
  // repeated for any method.
  return !failure->sent() || IdempotentMethod(method);
}

errors::Error retryRoundTrip::RoundTrip(const http::Request& req, http::Response& resp) {
  errors::Error err;
  for (int attempt = 0; attempt < retryNum_; ++attempt) {
    http::Request copy = req;
    // The response is cleared so that a failed attempt's partial answer does not carry into the
    // next attempt.
    resp = http::Response{};
    err = rt_->RoundTrip(copy, resp);
    if (!err || !Retryable(req.method, err)) return err;
    // Once the time limit has passed, another attempt could only hide what happened.
    if (req.deadline && http::Clock::now() >= *req.deadline) return err;
  }
  // With the default of 3 attempts, the third retryable failure is returned here.
  return err;
}

}  // namespace skyherd::apiclient
