#pragma once
// The two steps of the device authorization grant (ask for a device code, then poll the token
// endpoint until the user has confirmed) and the refresh-token grant.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "pkg/oauth/form.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::oauth {

using PollClock = std::chrono::steady_clock;
using TimeNow = std::function<PollClock::time_point()>;
using TimeSleep = std::function<void(std::chrono::seconds)>;

// The identity provider's answer to the device authorization request.
struct CodeResponse {
  std::string UserCode;
  std::string VerificationURI;
  std::string VerificationURIComplete;
  std::string DeviceCode;
  int ExpiresIn = 0;  // seconds
  int Interval = 0;   // seconds
  // The clock and the wait of the polling; the system's when empty.
  TimeNow timeNow;
  TimeSleep timeSleep;
};

// The device flow is not offered by the identity provider.
errors::Error ErrUnsupported();
// The user did not confirm before the device code expired.
errors::Error ErrTimeout();

// Asks for a device code. 401, 403, 404, 422, a 200 without a verification address and 400
// "unauthorized_client" mean the flow is not supported; other failures give the provider's
// error.
errors::Error RequestCode(FormPoster& client, const std::string& url, const std::string& clientID,
                          const std::vector<std::string>& scopes, const std::string& audience, CodeResponse& out);

// Polls the token endpoint, one wait before each poll, until a token comes, the provider
// answers with an error other than "authorization_pending" or "slow_down" (which lengthens
// the wait by 5 s for good), or the code has expired.
errors::Error PollToken(FormPoster& client, const std::string& url, const std::string& clientID,
                        const CodeResponse& code, Token& out);

// Exchanges a refresh token for new tokens.
errors::Error RefreshToken(FormPoster& client, const std::string& url, const std::string& clientID,
                           const std::string& refreshToken, Token& out);

}  // namespace skyherd::oauth
