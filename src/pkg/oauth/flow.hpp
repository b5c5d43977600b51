#pragma once
// The device login as the user sees it: ask for a device code, show where to confirm it, open
// the browser when the user presses Enter, and poll until the login is confirmed; and the
// refresh of tokens. One Flow serves one login or one refresh.
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/oauth/device.hpp"
#include "pkg/oauth/form.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::oauth {

// The identity provider's endpoints.
struct Server {
  std::string DeviceCodeURL;
  std::string AuthorizeURL;
  std::string TokenURL;
};

// The identity provider used when none is named.
inline constexpr std::string_view DefaultProviderHost = "login.skyherd.example";

// The endpoints of a provider host ("host" or "host:port"); an empty host means the default.
Server ServerOAuth(std::string_view host);

// What the login driver needs of a flow.
class TokenFlow {
 public:
  virtual ~TokenFlow() = default;
  // Runs the device login.
  virtual errors::Error DetectFlow(Token& out) = 0;
  virtual void InitWith(const std::string& host, const std::string& clientID, const std::string& audience,
                        const std::vector<std::string>& scopes) = 0;
  virtual errors::Error RefreshToken(const std::string& refreshToken, Token& out) = 0;
};

class Flow : public TokenFlow {
 public:
  std::optional<oauth::Server> Server;  // set by InitWith
  std::vector<std::string> Scopes;
  std::string ClientID;
  std::string Audience;
  // Shows the user code and the verification address ("verification_uri_complete", or
  // "verification_uri" when the provider sent no complete one); the default writes the address to
  // Stdout, and the user code too when the address is not the complete one.
  std::function<errors::Error(const std::string& userCode, const std::string& url)> DisplayCode;
  // Opens the verification address; the default is the system's browser opener.
  std::function<errors::Error(const std::string& url)> BrowseURL;
  // Posts the forms; the default posts through the process-wide HTTP client.
  std::shared_ptr<FormPoster> HTTPClient;
  // Read for the Enter key: the process's standard input unless a test gives another file.
  int Stdin = 0;
  // The default display writes here; the default is the process's standard output.
  std::ostream* Stdout = nullptr;
  // The clock and the wait of the polling; the system's when empty.
  oauth::TimeNow TimeNow;
  oauth::TimeSleep TimeSleep;

  void InitWith(const std::string& host, const std::string& clientID, const std::string& audience,
                const std::vector<std::string>& scopes) override;
  errors::Error DetectFlow(Token& out) override;
  errors::Error DeviceFlow(Token& out);
  errors::Error RefreshToken(const std::string& refreshToken, Token& out) override;

 private:
  FormPoster& poster();
};

// The Enter-and-browser task of the device flow: waits for one line of `in` (the end of input
// counts as Enter), then opens the address. It reads no byte past the line end, and gives up
// without opening anything once `stop` becomes readable. Failures are only shown on `out`.
void WaitAndBrowse(int in, int stop, const std::function<errors::Error(const std::string&)>& browse,
                   const std::string& url, std::ostream& out);

}  // namespace skyherd::oauth
