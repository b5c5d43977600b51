/*
 * Refreshes a stored login through a login driver for the credential's address, port and
 * organization.
 */
#include "messages/messages.hpp"
#include "pkg/apiclient/factory.hpp"
#include "pkg/auth/login.hpp"
#include "pkg/oauth/flow.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::apiclient {

errors::Error RefreshTokenWithLogin(const credential::Credential& cred, definitions::Token& out) {
  auth::DeviceCodeTokenObtainer driver;
  if (auto err =
          auth::NewLoginDriver(std::make_shared<oauth::Flow>(), cred.Address, cred.Port, cred.Organization, driver))
    return err;
  // Any partial token is cleared, and the refresh's own error is replaced by the expired-token
  // message.
  if (driver.Refresh(cred.RefreshToken, out)) {
    out = {};
    return fmt::Errorf(messages::ERROR_REFRESH_TOKEN_EXPIRED, cred.Name);
  }
  return {};
}

}  // namespace skyherd::apiclient
