/*
 * Checks GetMonitoringMessage against /user-info answers served by the command fixture. The table
 * test gives each case a fresh context so that case's flags are fetched; the second test shows one
 * context fetches the user only once over two calls, and that fetch failures and missing user data
 * are passed back as errors.
 */
#include "cmd/common/monitoring.hpp"

#include "messages/messages.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::common {
namespace {

class MonitoringTest : public skyherd::testing::CommandTest {};

// Matching is exact: "AWS" and "" fail as unsupported providers, while "Disabled-tab" and the
// number 1 are unknown levels rather than a missing flag.
TEST_F(MonitoringTest, MessageByLevelAndProvider) {
  struct Case {
    std::string flags;  // JSON members of featureFlags
    std::string provider;
    std::string_view message;
    std::string_view error;
  } cases[] = {
      {R"("cluster-monitoring-feature-level": "disabled-tab")", "aws", messages::MONITORING_URLS_DISABLED, ""},
      {R"("cluster-monitoring-feature-level": "linked-tab")", "azure", messages::MONITORING_URLS_AZURE_MESSAGE, ""},
      {R"("cluster-monitoring-feature-level": "linked-tab")", "hsky:aws", messages::MONITORING_URLS_AWS_MESSAGE, ""},
      {R"("cluster-monitoring-feature-level": "external-service")", "hsky:gcp", messages::MONITORING_URLS_GCP_MESSAGE,
       ""},
      {R"("cluster-monitoring-feature-level": "linked-tab")", "", "",
       messages::MONITORING_URLS_ERR_UNSUPPORTED_PROVIDER},
      {R"("cluster-monitoring-feature-level": "external-service")", "AWS", "",
       messages::MONITORING_URLS_ERR_UNSUPPORTED_PROVIDER},
      {R"("cluster-monitoring-feature-level": "internal-service")", "other",
       messages::MONITORING_URLS_EMPTY_URL_MESSAGE, ""},
      {R"("cluster-monitoring-feature-level": "Disabled-tab")", "aws", "",
       messages::MONITORING_URLS_ERR_UNKNOWN_FEATURE},
      {R"("cluster-monitoring-feature-level": 1)", "aws", "", messages::MONITORING_URLS_ERR_UNKNOWN_FEATURE},
      {R"("other": "linked-tab")", "aws", "", messages::MONITORING_URLS_ERR_MISSING_FEATURE_FLAG},
  };
  for (const auto& c : cases) {
    on("GET", "/user-info", R"({"data": {"featureFlags": {)" + c.flags + "}}}");
    // A new context for each case, since the second test shows that a context fetches the user
    // only once.
    auto fresh = newContext();
    std::string message;
    auto err = GetMonitoringMessage(*fresh, c.provider, message);
    EXPECT_EQ(err.message(), c.error) << c.flags << " " << c.provider;
    EXPECT_EQ(message, c.message) << c.flags << " " << c.provider;
  }
}

TEST_F(MonitoringTest, UserAskedOnceAndErrorsPassed) {
  on("GET", "/user-info", R"({"data": {"featureFlags": {"cluster-monitoring-feature-level": "disabled-tab"}}})");
  std::string message;
  // Both calls reuse ctx, so /user-info must be fetched only once.
  ASSERT_FALSE(GetMonitoringMessage(*ctx, "aws", message));
  ASSERT_FALSE(GetMonitoringMessage(*ctx, "gcp", message));
  EXPECT_EQ(requestsTo("/user-info"), 1u);

  auto failing = newContext();
  on("GET", "/user-info", "{}", 503);
  // The HTTP failure's status is expected to show up in the message that is returned.
  EXPECT_NE(GetMonitoringMessage(*failing, "aws", message).message().find("503"), std::string::npos);

  on("GET", "/user-info", "{}");  // no user information: no feature flags
  auto empty = newContext();
  EXPECT_EQ(GetMonitoringMessage(*empty, "aws", message).message(), messages::MONITORING_URLS_ERR_MISSING_FEATURE_FLAG);
}

TEST(MonitoringLevel, DefaultTextForm) {
  std::string level;
  // The level comes back as the default text form of a non-string value.
  EXPECT_FALSE(GetClusterMonitoringFeatureLevel({{"cluster-monitoring-feature-level", value::Value(2.5)}}, level));
  EXPECT_EQ(level, "2.5");
  EXPECT_EQ(GetClusterMonitoringFeatureLevel({}, level).message(), "Monitoring feature not enabled");
}

}  // namespace
}  // namespace skyherd::cmd::common
