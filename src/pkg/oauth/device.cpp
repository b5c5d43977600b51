/*
 * Implements the requests of the device authorization grant and of the refresh-token grant over a
 * FormPoster. RequestCode posts the client id, the space-joined scopes and an optional audience,
 * sorts out the answers that mean the flow is not offered, and reads the interval and lifetime as
 * integers from the answer's text. PollToken then sleeps, posts the device code and judges each
 * answer until a token comes, an error other than pending or slow-down arrives, or the lifetime
 * has passed. The two error getters hand back the same object on every call, so callers can
 * compare them by identity.
 */
#include "pkg/oauth/device.hpp"

#include <charconv>
#include <thread>

#include "platform/fmt/fmt.hpp"

namespace skyherd::oauth {
namespace {

constexpr std::string_view kDeviceGrant = "urn:ietf:params:oauth:grant-type:device_code";
constexpr std::chrono::seconds kSlowDownStep{5};

// A decimal integer with an optional sign, as the whole text.
errors::Error parseInt(const std::string& text, int& out) {
  std::string_view d = text;
  // from_chars rejects a leading '+', so it is dropped first: "+7" parses as 7. The d[1] check
  // keeps "+-5" from becoming "-5", which from_chars would accept; a lone "+" is left as it is and
  // fails.
  if (d.size() > 1 && d[0] == '+' && d[1] != '-') d.remove_prefix(1);
  auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), out);
  // A number beyond int's range, such as "99999999999", is reported as out of range rather than as
  // bad syntax.
  if (ec == std::errc::result_out_of_range) return errors::New(fmt::Sprintf("parsing %q: value out of range", text));
  // Trailing text makes end stop short of the whole: "5s" and "2.5" stop after the 5 and fail. An
  // empty text fails here too, with invalid_argument.
  if (ec != std::errc{} || end != d.data() + d.size())
    return errors::New(fmt::Sprintf("parsing %q: invalid syntax", text));
  return {};
}

// The member is read as text, so a JSON number arrives as its digits and a missing member arrives
// as "", which fails to parse. The parse error is wrapped with %w, so it can still be retrieved.
errors::Error parseSeconds(const FormResponse& resp, std::string_view key, int& out) {
  std::string text = resp.Get(key);
  if (auto err = parseInt(text, out)) return fmt::Errorf("could not parse %s=%q as integer: %w", key, text, err);
  return {};
}

// These four statuses, like the other unsupported cases in RequestCode, give ErrUnsupported
// instead of the provider's error.
bool unsupportedStatus(int status) { return status == 401 || status == 403 || status == 404 || status == 422; }

}  // namespace

// The function-local static is built once, so every caller gets the same base and can compare
// err.base() against it.
errors::Error ErrUnsupported() {
  static const errors::Error e = errors::New("device flow not supported");
  return e;
}

errors::Error ErrTimeout() {
  static const errors::Error e = errors::New("authentication timed out");
  return e;
}

errors::Error RequestCode(FormPoster& client, const std::string& url, const std::string& clientID,
                          const std::vector<std::string>& scopes, const std::string& audience, CodeResponse& out) {
  std::string scope;
  // Scopes are joined by single spaces: {"openid","profile"} gives "openid profile". With no
  // scopes, "scope" is still sent, empty.
  for (const auto& s : scopes) scope += (scope.empty() ? "" : " ") + s;
  FormValues form{{"client_id", clientID}, {"scope", scope}};
  if (!audience.empty()) form["audience"] = audience;

  FormResponse resp;
  if (auto err = PostForm(client, url, form, resp)) return err;
  int status = resp.StatusCode;
  // The unsupported cases are checked before the general status check, so a 200 without
  // "verification_uri" counts as unsupported rather than as success. Errors from PostForm itself,
  // such as an answer that does not decode, return before any status is judged.
  if (unsupportedStatus(status) || (status == 200 && resp.Get("verification_uri").empty()) ||
      (status == 400 && resp.Get("error") == "unauthorized_client"))
    return ErrUnsupported();
  if (status != 200) return resp.Err();

  // The result is filled in a local and moved out only at the end, so `out` is untouched when
  // either number fails to parse.
  CodeResponse code;
  if (auto err = parseSeconds(resp, "interval", code.Interval)) return err;
  if (auto err = parseSeconds(resp, "expires_in", code.ExpiresIn)) return err;
  code.DeviceCode = resp.Get("device_code");
  code.UserCode = resp.Get("user_code");
  code.VerificationURI = resp.Get("verification_uri");
  code.VerificationURIComplete = resp.Get("verification_uri_complete");
  out = std::move(code);
  return {};
}

errors::Error PollToken(FormPoster& client, const std::string& url, const std::string& clientID,
                        const CodeResponse& code, Token& out) {
  TimeNow now = code.timeNow ? code.timeNow : [] { return PollClock::now(); };
  TimeSleep sleep = code.timeSleep ? code.timeSleep : [](std::chrono::seconds d) { std::this_thread::sleep_for(d); };
  // The deadline is counted from the call's first clock reading and does not move when slow-down
  // lengthens the wait.
  const auto deadline = now() + std::chrono::seconds(code.ExpiresIn);
  std::chrono::seconds wait(code.Interval);
  const FormValues form{
      {"client_id", clientID}, {"device_code", code.DeviceCode}, {"grant_type", std::string(kDeviceGrant)}};

  for (;;) {
    // The wait comes before every poll, the first one included, so no poll is sent before one
    // interval has passed.
    sleep(wait);
    FormResponse resp;
    if (auto err = PostForm(client, url, form, resp)) return err;
    auto err = resp.Token(out);
    if (!err) return {};
    const auto* providerErr = err.is<Error>();
    // Errors that are not the provider's own, such as transport or decoding failures, end the
    // polling at once.
    if (!providerErr) return err;
    // Each slow_down adds 5 s for all later waits: 5 becomes 10, then 15.
    if (providerErr->Code == "slow_down")
      wait += kSlowDownStep;
    else if (providerErr->Code != "authorization_pending")
      return err;
    // The deadline is only checked after a pending or slow-down answer, and with a strict
    // comparison. With a 12 s lifetime and a 5 s interval, polls go out at 5, 10 and 15 s, and the
    // timeout follows the answer at 15 s. A poll at exactly 10 s with a 10 s lifetime still goes
    // on.
    if (now() > deadline) return ErrTimeout();
  }
}

errors::Error RefreshToken(FormPoster& client, const std::string& url, const std::string& clientID,
                           const std::string& refreshToken, Token& out) {
  FormResponse resp;
  // Only the grant type, the client id and the refresh token are posted; no scope or audience is
  // sent.
  if (auto err =
          PostForm(client, url,
                   {{"grant_type", "refresh_token"}, {"client_id", clientID}, {"refresh_token", refreshToken}}, resp))
    return err;
  return resp.Token(out);
}

}  // namespace skyherd::oauth
