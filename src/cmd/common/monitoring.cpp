/*
 * Picks the message that explains why a cluster has no monitoring URL. It reads the current user's
 * cluster-monitoring-feature-level flag, maps disabled-tab and internal-service to fixed messages,
 * and hands linked-tab or external-service to a provider-specific message. A missing flag, any
 * other level, or a provider other than azure, aws or gcp (bare or with the "hsky:" prefix) gives
 * an error instead.
 */
#include "cmd/common/monitoring.hpp"

#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::common {
namespace {

// Matching is exact and case-sensitive, so "AWS" and "" are unsupported.
errors::Error linkedMessage(std::string_view providerId, std::string& message) {
  if (providerId == "azure" || providerId == "hsky:azure")
    message = messages::MONITORING_URLS_AZURE_MESSAGE;
  else if (providerId == "aws" || providerId == "hsky:aws")
    message = messages::MONITORING_URLS_AWS_MESSAGE;
  else if (providerId == "gcp" || providerId == "hsky:gcp")
    message = messages::MONITORING_URLS_GCP_MESSAGE;
  else
    return errors::New(std::string(messages::MONITORING_URLS_ERR_UNSUPPORTED_PROVIDER));
  return {};
}

}  // namespace

errors::Error GetClusterMonitoringFeatureLevel(const std::map<std::string, value::Value>& flags, std::string& level) {
  auto it = flags.find("cluster-monitoring-feature-level");
  if (it == flags.end()) return errors::New(std::string(messages::MONITORING_URLS_ERR_MISSING_FEATURE_FLAG));
  // Values that are not strings are turned into text too, e.g. 2.5 becomes "2.5", which then
  // matches no known level.
  level = fmt::FormatValue(it->second);
  return {};
}

errors::Error GetMonitoringMessage(context::Context& ctx, std::string_view providerId, std::string& message) {
  context::User user;
  if (auto err = ctx.CurrentUser(user)) return err;
  std::string level;
  const std::map<std::string, value::Value> none;
  // When there is no user, an empty map stands in, so the result is the missing-flag error.
  if (auto err = GetClusterMonitoringFeatureLevel(user ? user->FeatureFlags : none, level)) return err;
  if (level == "disabled-tab")
    message = messages::MONITORING_URLS_DISABLED;
  else if (level == "linked-tab" || level == "external-service")
    return linkedMessage(providerId, message);
  else if (level == "internal-service")
    message = messages::MONITORING_URLS_EMPTY_URL_MESSAGE;
  else
    return errors::New(std::string(messages::MONITORING_URLS_ERR_UNKNOWN_FEATURE));
  return {};
}

}  // namespace skyherd::cmd::common
