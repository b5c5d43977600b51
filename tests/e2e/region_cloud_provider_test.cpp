// The region commands and the cloud-provider catalogue listings end to end: the built program
// with a stored access-key credential against the fake service.
#include <gtest/gtest.h>

#include "support/access_key_e2e.hpp"

namespace skyherd::testing {
namespace {

// Catalogue base path for project prj1, with provider, region and resource ids appended below.
const std::string kProviders = "/api/v3/projects/prj1/cloud-providers";
const std::string kUkSouth = kProviders + "/azure/regions/uksouth";

// Fixture that serves two providers and one project A without providers. It makes A the context
// project so commands need no -P.
class RegionCatalogueE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    svc.On("GET", kProviders,
           fake::Json(200, R"({"data":[{"cloudProviderId":"hsky:aws","cloudProviderName":"AWS","connected":true},)"
                           R"({"cloudProviderId":"azure","cloudProviderName":"Azure"}]})"));
    SetUpWithProjects(
        R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":0,"userCount":1,"cloudProviders":[]}]})");
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_EQ(run({"config", "set", "context_project", "A"}).status, 0);
  }
};

TEST_F(RegionCatalogueE2E, ActivateWithFlagsAndDeclinedDelete) {
  svc.On("POST", kUkSouth + "/activate", fake::Json(200, R"({"data":{"regionId":"uksouth"}})"));
  // A tag without = gets an empty color, as the body below shows for team.
  auto r = run({"region", "activate", "-p", "azure", "-r", "uksouth", "--tags", "env=red,team", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "activate operation has started\n");
  EXPECT_EQ(r.out, "");
  auto sent = requests("POST", kUkSouth + "/activate");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, R"({"tags":[{"color":"red","tagName":"env"},{"color":"","tagName":"team"}]})"
                          "\n");
  EXPECT_EQ(sent[0].Header("x-access-key"), "key-123");
  // Provider and region came from flags, so the provider list was never fetched.
  EXPECT_EQ(requests("GET", kProviders).size(), 0u);

  // The second argument is stdin. Answering n prints the prompt to stdout and the cancel notice to
  // stderr, exits 0, and sends no delete request.
  r = run({"region", "delete", "-p", "azure", "-r", "uksouth"}, "n\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Are you sure you want to delete region uksouth ? [y/N]: ");
  EXPECT_EQ(r.err, "delete operation is canceled\n");
  EXPECT_EQ(requests("POST", kUkSouth + "/delete").size(), 0u);
}

TEST_F(RegionCatalogueE2E, RequiredFlagsWhenNotInteractive) {
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  // With interactive mode off, a missing --region fails, and the message points to the config
  // setting that enables prompts.
  auto r = run({"region", "suspend", "--provider", "azure"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err.rfind("required flag(s) \"region\" needs to be specified, if you want to use \"suspend\" interactively, "
                  "please use \"skyherd config set interactive_mode on\"\n",
                  0),
      0u)
      << r.err;
  r = run({"cloud-provider", "sit", "--provider", "aws"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("required flag(s) \"region\""), std::string::npos) << r.err;
  // Neither failing command reached the service.
  EXPECT_EQ(svc.Requests().size(), 0u);
}

TEST_F(RegionCatalogueE2E, RegionShowSendsTheFiltersInUpperCase) {
  svc.On(
      "GET", "/api/v3/projects/prj1/regions",
      fake::Json(200, R"({"data":[{"cloudProviderId":"azure","continent":"Europe","regionId":"uksouth",)"
                      R"("regionName":"UK South","status":"SUSPENDED","tags":[{"tagId":"t1","tagName":"prod"}]}]})"));
  // The lower-case status value is sent upper-case, and the provider is sent as cloudProviderIds.
  auto r = run({"region", "show", "--provider", "azure", "--status", "suspended"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Regions"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("UK South"), std::string::npos) << r.out;
  auto sent = requests("GET", "/api/v3/projects/prj1/regions");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query, "cloudProviderIds=azure&status=SUSPENDED");
}

TEST_F(RegionCatalogueE2E, CatalogueListings) {
  auto r = run({"cloud-provider", "show", "-o", "json", "--cluster-architectures", "ha"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The connected provider hsky:aws is labelled (Skyherd), while azure is labelled (Your Cloud
  // Account).
  EXPECT_NE(r.out.find("\"cloudProviderName\": \"AWS (Skyherd)\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"cloudProviderName\": \"Azure (Your Cloud Account)\""), std::string::npos) << r.out;
  EXPECT_EQ(requests("GET", kProviders).at(0).query, "clusterArchitectureIds=ha");

  svc.On("GET", kProviders + "/azure/regions/westus2/volume-types",
         fake::Json(200,
                    R"({"data":[{"volumeTypeId":"azurepremiumstorage","volumeTypeName":"Premium","storageClass":"ssd",)"
                    R"("enabledInRegion":true,"supportedInstanceFamilyNames":["D"]},)"
                    R"({"volumeTypeId":"ultradisk","volumeTypeName":"Ultra","storageClass":"ssd",)"
                    R"("enabledInRegion":true,"supportedInstanceFamilyNames":["E"]}]})"));
  // -F E keeps only the volume types that support instance family E, so ultradisk stays and the
  // premium type is dropped.
  r = run({"cloud-provider", "svt", "-p", "azure", "-r", "westus2", "-F", "E", "-o", "yaml"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("ultradisk"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("azurepremiumstorage"), std::string::npos) << r.out;

  // A 500 answer makes the command exit 1 without printing the table title.
  svc.On("GET", kProviders + "/azure/regions/westus2/instance-types", fake::Json(500, "{}"));
  r = run({"cloud-provider", "show-instance-types", "-p", "azure", "-r", "westus2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Instance Types"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace skyherd::testing
