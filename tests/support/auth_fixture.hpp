#pragma once
// Test helpers: the fake service playing the service's discovery and token exchange and the
// identity provider, and the settings file that switches debug lines on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/appdir.hpp"
#include "core/testing.hpp"
#include "fake/fake_service.hpp"

namespace skyherd::testing {

// Answers the discovery with the fake service itself as the identity provider.
inline void ServeDiscovery(fake::Service& svc, const std::string& audience = "https://api.test") {
  svc.On("GET", "/api/v3/auth/provider",
         fake::Json(200, R"({"issuerUri":")" + svc.BaseURL() +
                             R"(/","clientId":"cid-1",)"
                             R"("scope":"openid","audience":")" +
                             audience + R"(","uiClientId":"ui","freetrialClientId":"ft"})"));
}

// Whether the parts occur in the text in this order.
inline ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const auto& part : parts) {
    size_t found = text.find(part, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "no \"" << part << "\" after offset " << at << " in\n" << text;
    at = found + part.size();
  }
  return ::testing::AssertionSuccess();
}

// Switches the setting debug on (or off) while it lives.
class DebugSetting {
 public:
  explicit DebugSetting(bool on) {
    core::testing::writeFile(dir_ / "nrvl.json",
                             std::string(R"({"properties": {"debug": )") + (on ? "true" : "false") + "}}");
    core::SettingsStore().SetConfigFile(dir_ / "nrvl.json");
  }

 private:
  core::testing::TempDir dir_;
};

}  // namespace skyherd::testing
