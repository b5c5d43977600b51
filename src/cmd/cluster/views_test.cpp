// show-architectures, show-connection and show-monitoring-urls.
#include "support/cluster_fixture.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class ViewsTest : public testing::ClusterCommandTest {
 protected:
  static std::string path(const std::string& rest) { return std::string(P) + rest; }
  // The table's rows below the header.
  static Rows body(const std::string& text) {
    auto rows = tableRows(text);
    return rows.size() > 1 ? Rows(rows.begin() + 1, rows.end()) : Rows{};
  }
};

// In the default table the first row is the title "Architecture", then the column header, and the
// boolean enabled is shown as "enabled" or "disabled"; the -o json form prints the data array
// without its envelope, and the -o yaml form ends with an extra blank line.
TEST_F(ViewsTest, ArchitecturesInEveryMode) {
  on("GET", path("/cluster-architectures"),
     R"({"data":[{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","enabled":true},)"
     R"({"clusterArchitectureId":"vxdm","clusterArchitectureName":"Distributed","enabled":false}]})");
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show-architectures"}));
  EXPECT_EQ(tableRows(out.str()), (Rows{{"Architecture"},
                                        {"ID", "Name", "Status"},
                                        {"single", "Single Node", "enabled"},
                                        {"vxdm", "Distributed", "disabled"}}));
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show-architectures", "-o", "json"}));
  EXPECT_TRUE(skyherd::testing::SameJSON(
      out.str(), R"([{"clusterArchitectureId":"single","clusterArchitectureName":"Single Node","enabled":true},)"
                 R"({"clusterArchitectureId":"vxdm","clusterArchitectureName":"Distributed","enabled":false}])"))
      << out.str();
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show-architectures", "-o", "yaml"}));
  EXPECT_EQ(out.str(),
            "- clusterArchitectureId: single\n  clusterArchitectureName: Single Node\n  enabled: true\n"
            "- clusterArchitectureId: vxdm\n  clusterArchitectureName: Distributed\n  enabled: false\n\n");

  // The empty-list message below is only printed if this answer takes the place of the two-item
  // answer registered earlier for the same route.
  on("GET", path("/cluster-architectures"), R"({"data":[]})");
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show-architectures"}));
  EXPECT_EQ(out.str(), "No \"Architecture\" to show.\n");

  // The analytics command tree is expected not to list show-architectures in its help at all.
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "--help"}));
  EXPECT_EQ(out.str().find("show-architectures"), std::string::npos);
}

// SetUp registers the connection answer as optional, so tests that stop before any request, like
// the refusals below, are not held to fetching it; clusterX serves cluster X with the given
// architecture and extra JSON members.
class ConnectionTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    on("GET", path("/clusters/X/connection"),
       R"({"data":{"pgUri":"rw-uri","readOnlyPgUri":"ro-uri","readWritePgBouncer":{"pgUri":"b-rw"},)"
       R"("readOnlyPgBouncer":{"pgUri":"b-ro"}}})")
        .optional();
  }
  void clusterX(const std::string& arch, const std::string& extra) {
    on("GET", path("/clusters/X"), one({.id = "X", .arch = arch, .extra = extra}));
  }
};

// Which rows appear and what they hold depend on the architecture, the pgBouncer and
// readOnlyConnections settings and the flags: a single-node cluster gets "Not Supported" for
// read-only, a disabled setting gets "Disabled", and --read-write or -R narrow the table to their
// two rows.
TEST_F(ConnectionTest, RowsFollowTheClusterSettings) {
  // Every extra fragment here ends with a comma, so two fragments can be joined, as in bouncerOn
  // plus the readOnlyConnections member.
  const std::string bouncerOn = R"("pgBouncer":{"isEnabled":true},)";
  struct Case {
    std::string arch, extra;
    std::vector<std::string> flags;
    Rows rows;
  } cases[] = {
      {"single",
       "",
       {},
       {{"read-write-connection", "rw-uri"},
        {"pgbouncer-rw-connection", "Disabled"},
        {"read-only-connection", "Not Supported"},
        {"pgbouncer-ro-connection", "Disabled"}}},
      {"ha",
       bouncerOn + R"("readOnlyConnections":true,)",
       {},
       {{"read-write-connection", "rw-uri"},
        {"pgbouncer-rw-connection", "b-rw"},
        {"read-only-connection", "ro-uri"},
        {"pgbouncer-ro-connection", "b-ro"}}},
      {"ha",
       bouncerOn,
       {},
       {{"read-write-connection", "rw-uri"},
        {"pgbouncer-rw-connection", "b-rw"},
        {"read-only-connection", "Disabled"},
        {"pgbouncer-ro-connection", "Not Supported"}}},
      {"ha", bouncerOn, {"--read-write"}, {{"read-write-connection", "rw-uri"}, {"pgbouncer-rw-connection", "b-rw"}}},
      {"ha",
       R"("readOnlyConnections":true,)",
       {"-R", "--read-write=false"},
       {{"read-only-connection", "ro-uri"}, {"pgbouncer-ro-connection", "Disabled"}}},
  };
  // Each case registers cluster X again before building and running, so every run reads that
  // case's settings; the cases call the command as gcc.
  for (const auto& c : cases) {
    clusterX(c.arch, c.extra);
    build(ClusterCmd);
    std::vector<std::string> args{"cluster", "gcc", "--id", "X"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_FALSE(run(args)) << ::testing::PrintToString(args);
    // Each expected table starts with the Name/Details header, so cases list only the body rows.
    Rows expected{{"Name", "Details"}};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    EXPECT_EQ(tableRows(out.str()), expected) << c.arch << c.extra << ::testing::PrintToString(c.flags);
  }

  // The connection answer now has only pgUri: with read-only connections on, the read-only row is
  // empty text, and with pgBouncer on but no bouncer URI, the bouncer row shows "N/A".
  clusterX("ha", bouncerOn + R"("readOnlyConnections":true,)");
  on("GET", path("/clusters/X/connection"), R"({"data":{"pgUri":"rw-uri"}})");
  build(ClusterCmd);
  // --read-only on its own already leaves out the two read-write rows.
  ASSERT_FALSE(run({"cluster", "show-connection", "--id", "X", "--read-only"}));
  EXPECT_EQ(body(out.str()), (Rows{{"read-only-connection", ""}, {"pgbouncer-ro-connection", "N/A"}}));

  build(ClusterCmd);
  // With read-only turned off and read-write not asked for, no row is left, so the empty message
  // is printed and its title is empty text.
  ASSERT_FALSE(run({"cluster", "show-connection", "--id", "X", "--read-only=false"}));
  EXPECT_EQ(out.str(), "No \"\" to show.\n");
}

// The cluster is found through the provider, region and name flags, with interactive mode on; the
// listed record has no pgBouncer member, so -W yields the read-write URI and a "Disabled" bouncer
// row.
TEST_F(ConnectionTest, AClusterFoundByNameIsNotPreviewed) {
  setInteractive(true);
  on("GET", path("/cloud-providers"), R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  on("GET", path("/clusters"), list({{.id = "X", .name = "db1"}}));
  build(ClusterCmd);
  ASSERT_FALSE(run({"cluster", "show-connection", "--name", "db1", "--provider", "aws", "--region", "r1", "-W"}));
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Name", "Details"}, {"read-write-connection", "rw-uri"}, {"pgbouncer-rw-connection", "Disabled"}}));
}

// The analytics command ignores the cluster's settings: a single-node cluster still gets its
// read-only URIs, and -o json prints the whole answer under "data", with absent string fields as
// empty text.
TEST_F(ConnectionTest, OtherModesPrintTheAnswer) {
  clusterX("single", "");
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "show-connection", "-i", "X", "-o", "json"}));
  EXPECT_TRUE(skyherd::testing::SameJSON(
      out.str(), R"({"data":{"databaseName":"","pgUri":"rw-uri","port":"",)"
                 R"("readOnlyPgBouncer":{"databaseName":"","pgUri":"b-ro","port":"","serviceName":"","username":""},)"
                 R"("readOnlyPgUri":"ro-uri","readOnlyPort":"","readOnlyServiceName":"",)"
                 R"("readWritePgBouncer":{"databaseName":"","pgUri":"b-rw","port":"","serviceName":"","username":""},)"
                 R"("serviceName":"","username":""}})"))
      << out.str();
}

// Each refusal comes before any request is sent and is not a FlagError; the third case shows that
// an empty --id counts as not given.
TEST_F(ConnectionTest, SynopsisRefusalsWithoutUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"cluster", "show-connection", "--id", "X", "--name", "Y"},
       "[id], [provider region name] are mutually exclusive"},
      {{"cluster", "show-connection", "--name", "Y"},
       "required flag(s) \"provider\", \"region\" in mutually exclusive group not set"},
      {{"analytics", "show-monitoring-urls", "--id", ""},
       "the mutually exclusive group \"[id], [provider region name]\" has to been passed one"},
  };
  for (const auto& c : cases) {
    build(c.args[0] == "cluster" ? ClusterCmd : AnalyticalClusterCmd);
    auto e = run(c.args);
    EXPECT_EQ(e.message(), c.error) << ::testing::PrintToString(c.args);
    EXPECT_EQ(e.is<cmdutil::FlagError>(), nullptr);
    EXPECT_TRUE(sent().empty());
  }
  // The analytics help offers no --read-only flag, and its usage line spells out the mutually
  // exclusive groups.
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "show-connection", "--help"}));
  EXPECT_EQ(out.str().find("--read-only"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Usage:\n  skyherd analytics show-connection {--id | --provider --region --name}"),
            std::string::npos)
      << out.str();
}

// clusterX serves cluster X with a provider id and extra members; level serves /user-info with the
// given members inside featureFlags, so an empty string means no feature flags at all.
class MonitoringUrlsTest : public ViewsTest {
 protected:
  void clusterX(const std::string& provider, const std::string& extra) {
    on("GET", path("/clusters/X"), one({.id = "X", .provider = provider, .extra = extra}));
  }
  void level(const std::string& flags) { on("GET", "/user-info", R"({"data":{"featureFlags":{)" + flags + "}}}"); }
};

// Messages go to stderr with a "Metrics: " or "Logs: " prefix, and a section's missing fields show
// as "N/A"; the last case passes with no feature level at all, so the level is not needed when
// logsUrl is set and metrics are not asked for.
TEST_F(MonitoringUrlsTest, RowsAndMessages) {
  const std::string urls = R"("metricsUrl":"m-url","metricsServiceName":"m-svc","logsUrl":"l-url",)"
                           R"("roleOrServiceAccountForLogs":"role",)";
  const std::string lvl = R"("cluster-monitoring-feature-level":)";
  struct Case {
    std::string name, extra, level, provider;
    std::vector<std::string> flags;
    std::string messages;
    Rows rows;
  } cases[] = {
      {"both set",
       urls,
       "",
       "aws",
       {},
       "",
       {{"metrics-url", "m-url"},
        {"metrics-service-name", "m-svc"},
        {"logs", "l-url"},
        {"role-or-service-account-for-logs", "role"}}},
      {"both empty, disabled", "", lvl + R"("disabled-tab")", "aws", {}, "Monitoring & Logging are disabled\n", {}},
      {"metrics only, internal",
       "",
       lvl + R"("internal-service")",
       "aws",
       {"--metrics"},
       "Metrics: Monitoring urls enabled but url is empty\n",
       {{"metrics-url", "N/A"}, {"metrics-service-name", "N/A"}}},
      {"logs empty, linked aws",
       R"("metricsUrl":"m-url",)",
       lvl + R"("linked-tab")",
       "hsky:aws",
       {},
       "Logs: " + std::string(messages::MONITORING_URLS_AWS_MESSAGE) + "\n",
       {{"metrics-url", "m-url"},
        {"metrics-service-name", "N/A"},
        {"logs", "N/A"},
        {"role-or-service-account-for-logs", "N/A"}}},
      {"logs only, metrics not asked",
       R"("logsUrl":"l-url",)",
       "",
       "aws",
       {"--logs", "--metrics=false"},
       "",
       {{"logs", "l-url"}, {"role-or-service-account-for-logs", "N/A"}}},
  };
  for (const auto& c : cases) {
    clusterX(c.provider, c.extra);
    level(c.level);
    build(ClusterCmd);
    std::vector<std::string> args{"cluster", "gcmu", "--id", "X"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ASSERT_FALSE(run(args)) << c.name;
    EXPECT_EQ(err.str(), c.messages) << c.name;
    // An empty rows list means nothing at all may reach stdout, not even a header.
    if (c.rows.empty()) {
      EXPECT_EQ(out.str(), "") << c.name;
      continue;
    }
    EXPECT_EQ(body(out.str()), c.rows) << c.name;
  }
}

// Each failure leaves stdout empty; the closing run shows that structured output also fills
// missing fields with "N/A" and still writes the metrics message to stderr.
TEST_F(MonitoringUrlsTest, FailuresAndJson) {
  struct Case {
    std::string level, provider, error;
  } cases[] = {
      {"", "aws", "Monitoring feature not enabled"},
      {R"("cluster-monitoring-feature-level":"linked-tab")", "oracle", "Unsupported cloud service provider"},
      {R"("cluster-monitoring-feature-level":"mystery")", "aws", "Unknown monitoring feature"},
  };
  for (const auto& c : cases) {
    clusterX(c.provider, "");
    level(c.level);
    build(ClusterCmd);
    // A missing level, a provider outside the known list with linked-tab, and an unknown level
    // each end the command with the message given for that case.
    EXPECT_EQ(run({"cluster", "show-monitoring-urls", "--id", "X"}).message(), c.error) << c.level;
    EXPECT_EQ(out.str(), "");
  }

  clusterX("aws", R"("logsUrl":"l-url",)");
  level(R"("cluster-monitoring-feature-level":"internal-service")");
  build(AnalyticalClusterCmd);
  ASSERT_FALSE(run({"analytics", "show-monitoring-urls", "--id", "X", "-o", "yaml"}));
  EXPECT_NE(out.str().find("metricsUrl: N/A\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("metricsServiceName: N/A\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("roleOrServiceAccountForLogs: N/A\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("logsUrl: l-url\n"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "Metrics: Monitoring urls enabled but url is empty\n");
}

}  // namespace
}  // namespace skyherd::cmd::cluster
