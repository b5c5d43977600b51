/*
 * Runs the selection questions against canned catalogue answers for project prj_1 and provider
 * aws. SetUp turns interactive mode on and registers the three catalogue routes as optional, so a
 * test need not use them all. Answers are fed as a list number or as the shown text, and the tests
 * check both the stored choice and the printed menu. The last two tests check that failures and
 * non-interactive mode leave the result empty.
 */
#include "cmd/common/selections.hpp"

#include "support/command_fixture.hpp"

namespace skyherd::cmd::common {
namespace {

const std::string kArchPath = "/projects/prj_1/cluster-architectures";
const std::string kRegionPath = "/projects/prj_1/cloud-providers/aws/regions";
const std::string kTypesPath = "/projects/prj_1/cloud-providers/aws/regions/eu-west-1/instance-types";

class SelectionsTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    setInteractive(true);
    on("GET", kArchPath, R"({"data": [
      {"clusterArchitectureId": "single", "clusterArchitectureName": "single-node", "enabled": true},
      {"clusterArchitectureId": "ha", "clusterArchitectureName": "high-availability", "enabled": false},
      {"clusterArchitectureId": "vxdm", "clusterArchitectureName": "distributed", "enabled": true}]})")
        .optional();
    on("GET", kRegionPath, R"({"data": [{"regionId": "us-east-1", "regionName": "US East"},
                                     {"regionId": "eu-west-1", "regionName": "EU West"}]})")
        .optional();
    on("GET", kTypesPath, R"({"data": [
      {"instanceTypeId": "c", "instanceTypeName": "c.large", "cpu": 4, "ram": 16},
      {"instanceTypeId": "m", "instanceTypeName": "m5.large", "cpu": 2, "ram": 8},
      {"instanceTypeId": "t", "instanceTypeName": "t.small", "cpu": 2, "ram": 4},
      {"instanceTypeId": "n", "instanceTypeName": "nano", "cpu": 0.5, "ram": 0.5}]})")
        .optional();
  }
};

// "2" picks distributed because the disabled high-availability entry is dropped before the list is
// numbered.
TEST_F(SelectionsTest, ArchitecturesOfferOnlyTheEnabledOnes) {
  feed("2\n");
  apiv3::ClusterArchitecture arch;
  ASSERT_FALSE(SelectArchitecture(ctx->prompts, reqCtx, *client, arch));
  EXPECT_EQ(arch.ClusterArchitectureId, "vxdm");
  EXPECT_EQ(out.str(), "Cluster architecture:\n  1) single-node\n  2) distributed\n> \n");
}

TEST_F(SelectionsTest, RegionsInAnswerOrder) {
  // An answer may be the shown region name instead of its number.
  feed("EU West\n");
  apiv3::CloudProviderRegion region;
  ASSERT_FALSE(SelectRegion(ctx->prompts, reqCtx, *client, "aws", region));
  EXPECT_EQ(region.RegionId, "eu-west-1");
  EXPECT_EQ(out.str(), "Region:\n  1) US East\n  2) EU West\n> \n");
}

TEST_F(SelectionsTest, InstanceTypesByCpuThenRam) {
  // After sorting, number 3 is m5.large (2 vCPU, 8 GB), ahead of c.large despite coming second in
  // the answer.
  feed("3\n");
  apiv3::CloudProviderRegionInstanceType type;
  ASSERT_FALSE(SelectInstanceType(ctx->prompts, reqCtx, *client, "aws", "eu-west-1", type));
  EXPECT_EQ(type.InstanceTypeId, "m");
  EXPECT_EQ(out.str(),
            "Instance type:\n  1) nano(0.5vCPU, 0.5GB RAM)\n  2) t.small(2vCPU, 4GB RAM)\n"
            "  3) m5.large(2vCPU, 8GB RAM)\n  4) c.large(4vCPU, 16GB RAM)\n> \n");
}

// out is cleared on each pass so that only the current menu is compared; the option function
// replaces the default "Networking" label text.
TEST_F(SelectionsTest, NetworkAnswersTheTextAndOptionsChangeTheLabel) {
  for (const char* choice : {"Public", "Private"}) {
    feed(std::string(choice) + "\n");
    out.str("");
    std::string network;
    ASSERT_FALSE(SelectNetwork(ctx->prompts, network, {[](PromptOption& o) { o.Label = "Network kind"; }}));
    EXPECT_EQ(network, choice);
    EXPECT_EQ(out.str(), "Network kind:\n  1) Public\n  2) Private\n> \n");
  }
}

// Routes changed by one case stay in place for the next: the 500 answer is replaced by the
// all-disabled list, and the route is then switched off. An empty RequestContext fails before any
// request for lack of a project id, and each case checks that "before" is cleared.
TEST_F(SelectionsTest, FailuresGiveNoResult) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    apiv3::RequestContext ctx;
    std::string error;
  } cases[] = {
      {"no project id", [] {}, apiv3::RequestContext(), "can't get project id"},
      {"service error", [this] { on("GET", kArchPath, "{}", 500); }, reqCtx, "500 Internal Server Error"},
      {"nothing enabled", [this] { on("GET", kArchPath, R"({"data": [{"enabled": false}]})"); }, reqCtx,
       "there are no options available to select a \"Cluster architecture\""},
      {"transport", [this] { off("GET", kArchPath); }, reqCtx, "connection refused"},
  };
  for (const auto& c : cases) {
    c.arrange();
    feed("1\n");
    apiv3::ClusterArchitecture arch{.ClusterArchitectureId = "before"};
    auto err = SelectArchitecture(ctx->prompts, c.ctx, *client, arch);
    EXPECT_NE(err.message().find(c.error), std::string::npos) << c.name << ": " << err.message();
    EXPECT_EQ(arch.ClusterArchitectureId, "") << c.name;
  }
}

// With interactive mode off, no catalogue request is sent, nothing is printed, and every result
// left as "before" is reset to empty.
TEST_F(SelectionsTest, NonInteractiveFetchesAndAsksNothing) {
  setInteractive(false);
  apiv3::CloudProviderRegion region{.RegionId = "before"};
  apiv3::CloudProviderRegionInstanceType type{.InstanceTypeId = "before"};
  std::string network = "before";
  ASSERT_FALSE(SelectRegion(ctx->prompts, reqCtx, *client, "aws", region));
  ASSERT_FALSE(SelectInstanceType(ctx->prompts, reqCtx, *client, "aws", "eu-west-1", type));
  ASSERT_FALSE(SelectNetwork(ctx->prompts, network));
  EXPECT_EQ(region.RegionId, "");
  EXPECT_EQ(type.InstanceTypeId, "");
  EXPECT_EQ(network, "");
  EXPECT_TRUE(transport->requests().empty());
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace skyherd::cmd::common
