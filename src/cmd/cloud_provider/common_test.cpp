/*
 * Tests the shared cloud-provider helpers. ValidateProject and WithProjectID run on literal
 * project lists. IsConnected and the PromptProvider questions run against the fixture's fake
 * service, with answers fed to the console. The tests check the printed menus, the stored ids, the
 * request counts and the error messages.
 */
#include "cmd/cloud_provider/common.hpp"

#include <gtest/gtest.h>

#include "pkg/upgrade/replace.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Builds a project with only its id and name set.
apiv3::Project project(std::string id, std::string name) {
  apiv3::Project p;
  p.ProjectId = std::move(id);
  p.ProjectName = std::move(name);
  return p;
}

// Names must match exactly, with case and trailing spaces counting. An empty name and an empty
// project list each get their own message.
TEST(ProjectsTest, ValidateNeedsAnExactName) {
  Projects projects{project("prj_1", "Alpha"), project("prj_2", "beta")};
  struct Case {
    std::string name;
    std::string error;
  } cases[] = {
      {"Alpha", ""},
      {"beta", ""},
      {"", "project is required"},
      {"alpha", "not found the project \"alpha\""},
      {"Alpha ", "not found the project \"Alpha \""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateProject(projects, c.name).message(), c.error) << c.name;
  EXPECT_EQ(ValidateProject({}, "Alpha").message(), "not found the project \"Alpha\"");
}

// Among projects of the same name the first wins, here prj_2. The base context keeps its old id,
// so WithProjectID leaves its input unchanged.
TEST(ProjectsTest, WithProjectIDTakesTheFirstOfTwins) {
  Projects projects{project("prj_1", "other"), project("prj_2", "twin"), project("prj_3", "twin")};
  auto base = apiv3::RequestContext().WithValue(apiv3::CtxProjectID, std::string("prj_old"));
  auto ctx = WithProjectID(projects, base, "twin");
  std::string id;
  ASSERT_FALSE(apiv3::getProjectIdFrom(ctx, id));
  EXPECT_EQ(id, "prj_2");
  ASSERT_FALSE(apiv3::getProjectIdFrom(base, id));
  EXPECT_EQ(id, "prj_old");
}

class CommonTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Interactive mode is on here, though the PromptProvider questions do not depend on it.
    setInteractive(true);
    // Project "A" has the id prj_1, which the request paths below contain.
    ctx->SetProjects({{"prj_1", "A"}});
    ctx->SetProjectName("A");
    // The prompter holds the fixture's context by reference and uses the fixture client's provider
    // API.
    prompterPtr =
        std::make_unique<PromptProvider>(PromptProvider{.Ctx = *ctx, .ProviderApi = client->CloudProvidersApi});
  }
  static constexpr const char* kProviders = "/projects/prj_1/cloud-providers";
  static constexpr const char* kRegions = "/projects/prj_1/cloud-providers/aws/regions";
  static constexpr const char* kVolumeTypes = "/projects/prj_1/cloud-providers/aws/regions/eu-west-1/volume-types";
  std::unique_ptr<PromptProvider> prompterPtr;
  PromptProvider& prompter() { return *prompterPtr; }
};

// Only an entry with the identical id and connected true counts. An upper-case id, a false or
// absent flag, and null data all give false, and a failing status gives its error.
TEST_F(CommonTest, IsConnectedNeedsTheSameIdMarkedConnected) {
  struct Case {
    std::string body;
    int status;
    bool connected;
    std::string error;
  } cases[] = {
      {R"({"data":[{"cloudProviderId":"gcp","connected":true},{"cloudProviderId":"aws","connected":true}]})", 200, true,
       ""},
      {R"({"data":[{"cloudProviderId":"aws","connected":false}]})", 200, false, ""},
      {R"({"data":[{"cloudProviderId":"aws"}]})", 200, false, ""},
      {R"({"data":[{"cloudProviderId":"AWS","connected":true}]})", 200, false, ""},
      {R"({"data":null})", 200, false, ""},
      {"{}", 500, false, "500 Internal Server Error"},
  };
  apiv3::CloudProvider aws;
  aws.CloudProviderId = "aws";
  for (const auto& c : cases) {
    on("GET", kProviders, c.body, c.status);
    // connected starts opposite to the expected value, proving that IsConnected writes it on every
    // path.
    bool connected = !c.connected;
    EXPECT_EQ(IsConnected(*ctx, aws, connected).message(), c.error) << c.body;
    EXPECT_EQ(connected, c.connected) << c.body;
  }
}

// Two providers share the name "AWS" and are told apart only by their labels. The answer "3" picks
// id aws and "2" picks eu-west-1.
TEST_F(CommonTest, ProviderQuestionLabelsTheProvidersAndRegionFollows) {
  on("GET", kProviders, R"({"data":[{"cloudProviderId":"All","cloudProviderName":"All"},
                                 {"cloudProviderId":"hsky:aws","cloudProviderName":"AWS"},
                                 {"cloudProviderId":"aws","cloudProviderName":"AWS"},
                                 {"cloudProviderId":"hsky:other","cloudProviderName":"Other"}]})");
  on("GET", kRegions,
     R"({"data":[{"regionId":"us-east-1","regionName":"US East"},{"regionId":"eu-west-1","regionName":"EU West"}]})");
  feed("3\n2\n");
  ASSERT_FALSE(prompter().GetRegion());
  EXPECT_EQ(prompter().Provider, "aws");
  EXPECT_EQ(prompter().Region, "eu-west-1");
  // Each menu is printed with numbered items, followed by a "> " line.
  EXPECT_EQ(
      out.str(),
      "Provider\n  1) All\n  2) AWS (Skyherd)\n  3) AWS (Your Cloud Account)\n  4) Other (Your Cloud Account)\n> \n"
      "Region\n  1) US East\n  2) EU West\n> \n");
}

// With provider and region set, only the volume-type list is requested, and the answer is matched
// by the displayed name "IO2".
TEST_F(CommonTest, GivenFieldsAreNotAskedFor) {
  on("GET", kVolumeTypes,
     R"({"data":[{"volumeTypeId":"gp3","volumeTypeName":"GP3"},{"volumeTypeId":"io2","volumeTypeName":"IO2"}]})");
  setInteractive(false);  // the questions do not depend on interactive mode
  prompter().Provider = "aws";
  prompter().Region = "eu-west-1";
  feed("IO2\n");
  ASSERT_FALSE(prompter().GetVolumeType());
  EXPECT_EQ(prompter().VolumeType, "io2");
  EXPECT_EQ(out.str(), "Volume type\n  1) GP3\n  2) IO2\n> \n");
  EXPECT_EQ(transport->requests().size(), 1u);

  // VolumeType is now set, so a second call asks nothing and sends no request.
  out.str("");
  ASSERT_FALSE(prompter().GetVolumeType());
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(transport->requests().size(), 1u);
}

// In each case the first empty field decides which question fails. VolumeType is cleared so that
// the volume-type question can be reached.
TEST_F(CommonTest, QuestionFailures) {
  struct Case {
    std::string name;
    std::string provider, region;
    std::string path, body;
    int status;
    std::string error;
  } cases[] = {
      {"no providers", "", "", kProviders, R"({"data":[]})", 200, "None of providers"},
      {"provider list fails", "", "", kProviders, "{}", 503, "503 Service Unavailable"},
      {"no regions", "aws", "", kRegions, R"({"data":[]})", 200, "The provider \"aws\" is invalid"},
      {"no volume types", "aws", "eu-west-1", kVolumeTypes, R"({"data":null})", 200,
       "The provider \"aws\" or region \"eu-west-1\" is invalid"},
      {"volume types fail", "aws", "eu-west-1", kVolumeTypes, "{}", 404, "404 Not Found"},
  };
  for (const auto& c : cases) {
    // Clearing the routes leaves only the one the case needs.
    routes.clear();
    on("GET", c.path, c.body, c.status);
    prompter().Provider = c.provider;
    prompter().Region = c.region;
    prompter().VolumeType = "";
    EXPECT_EQ(prompter().GetVolumeType().message(), c.error) << c.name;
  }
}

// Input that ends before any answer fails the provider question, leaves Provider empty and never
// reaches the region question.
TEST_F(CommonTest, AnEndedAnswerStopsTheQuestion) {
  on("GET", kProviders, R"({"data":[{"cloudProviderId":"aws","cloudProviderName":"AWS"}]})");
  feed("");
  EXPECT_TRUE(prompter().GetRegion());
  EXPECT_EQ(prompter().Provider, "");
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
