/*
 * Tests the cloud-provider listing commands against a fake service. The ListingTest fixture
 * registers canned answers for the project list and each catalogue path, then builds the command
 * tree. Each test runs command lines and checks the printed table or JSON and the requests sent.
 * Together they cover subcommand names and aliases, provider labels, query filters, questions for
 * missing or empty flags, the volume-type filter applied to the answer, and failures.
 */
#include "cmd/cloud_provider/cloud_provider.hpp"

#include "support/command_fixture.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every path carries the project id "prj 1" percent-encoded. Each constant extends the previous
// one, going through provider aws, region eu-west-1 and volume type gp3.
const std::string kProviders = "/projects/prj%201/cloud-providers";
const std::string kRegions = kProviders + "/aws/regions";
const std::string kInstanceTypes = kRegions + "/eu-west-1/instance-types";
const std::string kVolumeTypes = kRegions + "/eu-west-1/volume-types";
const std::string kVolumeProperties = kVolumeTypes + "/gp3/volume-properties";

// Fixture shared by all listing tests; its routes are marked optional because each test requests
// only some of these paths.
class ListingTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The project is chosen by name; the /projects answer maps "P1" to the id "prj 1" that the
    // paths contain.
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj 1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // Four providers whose displayed names the tests expect to get different suffixes: "All" stays
    // unchanged, "hsky:gcp" gets the service label, and "aws" and "hsky:other" get the own-account
    // label.
    on("GET", kProviders, R"({"data":[{"cloudProviderId":"All","cloudProviderName":"All"},
        {"cloudProviderId":"hsky:gcp","cloudProviderName":"Google Cloud","connected":true},
        {"cloudProviderId":"aws","cloudProviderName":"AWS"},
        {"cloudProviderId":"hsky:other","cloudProviderName":"Other"}]})")
        .optional();
    on("GET", kRegions,
       R"({"data":[{"regionId":"us-east-1","regionName":"US East"},{"regionId":"eu-west-1","regionName":"EU West"}]})")
        .optional();
    // The second type has cpu 4 and ram 0.5. This checks that the columns are not swapped and that
    // fractional numbers print as given.
    on("GET", kInstanceTypes, R"({"data":[
        {"instanceTypeId":"m5.large","instanceTypeName":"m5 large","familyName":"AWS EC2 M5 Instances","cpu":2,"ram":8},
        {"instanceTypeId":"t.nano","instanceTypeName":"nano","familyName":"T","cpu":4,"ram":0.5}]})")
        .optional();
    // The family lists drive the filter test: gp3 supports both R5B and M5, io2 only R5B, and st1
    // none.
    on("GET", kVolumeTypes, R"({"data":[
        {"volumeTypeId":"gp3","volumeTypeName":"GP3","storageClass":"ssd","enabledInRegion":true,
         "supportedInstanceFamilyNames":["AWS EC2 R5B Instances","AWS EC2 M5 Instances"]},
        {"volumeTypeId":"io2","volumeTypeName":"IO2","storageClass":"ssd","enabledInRegion":true,
         "supportedInstanceFamilyNames":["AWS EC2 R5B Instances"]},
        {"volumeTypeId":"st1","volumeTypeName":"ST1","storageClass":"hdd","enabledInRegion":false,
         "supportedInstanceFamilyNames":[]}]})")
        .optional();
    on("GET", kVolumeProperties,
       R"({"data":[{"volumePropertiesId":"p1","volumePropertiesName":"3000 IOPS","maxIops":"3000"}]})")
        .optional();
    // Builds a fresh command tree. Tests that run several command lines rebuild it, because flags
    // keep their values between runs of one tree.
    build(CloudProviderCmd);
  }
  // The requests after the project list.
  std::vector<Sent> serviceCalls() const {
    // Requests to /projects are dropped, so counts and indexes cover only catalogue requests.
    std::vector<Sent> calls;
    for (auto& s : sent())
      if (s.path != "/projects") calls.push_back(s);
    return calls;
  }
};

TEST_F(ListingTest, SubCommandsInOrderWithTheirAliases) {
  // The root's first child is the cloud-provider group.
  auto& group = root->Commands().front();
  std::vector<std::string> names, aliases;
  for (auto& c : group->Commands()) {
    names.push_back(c->Name());
    // Only the first alias of each subcommand is compared; a command with no alias contributes an
    // empty string.
    aliases.push_back(c->Aliases.empty() ? "" : c->Aliases.front());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"show", "show-instance-types", "show-volume-types",
                                             "show-volume-properties", "preflight", "setup", "connect", "update"}));
  EXPECT_EQ(aliases, (std::vector<std::string>{"sprov", "sit", "svt", "", "", "", "", ""}));
}

TEST_F(ListingTest, ProvidersAreNamedForTheirKindOfAccount) {
  // run returns an error, so ASSERT_FALSE demands success.
  ASSERT_FALSE(run({"cloud-provider", "show"}));
  // The first row is the table title and the second its header; provider names come back with
  // their suffixes added.
  EXPECT_EQ(tableRows(out.str()), (Rows{{"Cloud Providers"},
                                        {"Cloud Provider Id", "Cloud Provider Name"},
                                        {"All", "All"},
                                        {"hsky:gcp", "Google Cloud (Skyherd)"},
                                        {"aws", "AWS (Your Cloud Account)"},
                                        {"hsky:other", "Other (Your Cloud Account)"}}));
  // The output is cleared so the second run, which uses the "sprov" alias, is compared on its own.
  out.str("");
  // The JSON output also shows the labelled names. It is tab-indented and followed by a blank
  // line.
  ASSERT_FALSE(run({"cloud-provider", "sprov", "-o", "json"}));
  EXPECT_EQ(
      out.str(),
      "{\n\t\"data\": [\n"
      "\t\t{\n\t\t\t\"cloudProviderId\": \"All\",\n\t\t\t\"cloudProviderName\": \"All\"\n\t\t},\n"
      "\t\t{\n\t\t\t\"cloudProviderId\": \"hsky:gcp\",\n\t\t\t\"cloudProviderName\": \"Google Cloud (Skyherd)\",\n"
      "\t\t\t\"connected\": true\n\t\t},\n"
      "\t\t{\n\t\t\t\"cloudProviderId\": \"aws\",\n\t\t\t\"cloudProviderName\": \"AWS (Your Cloud Account)\"\n\t\t},\n"
      "\t\t{\n\t\t\t\"cloudProviderId\": \"hsky:other\",\n\t\t\t\"cloudProviderName\": \"Other (Your Cloud "
      "Account)\"\n\t\t}\n"
      "\t]\n}\n\n");
}

// Repeated flags and comma-separated values both become repeated clusterArchitectureIds
// parameters. For example, "single,ha" gives two parameters in that order; without the flag the
// query stays empty.
TEST_F(ListingTest, ArchitectureFilterIsSentOnlyWhenGiven) {
  struct Case {
    std::vector<std::string> args;
    std::string query;
  } cases[] = {
      {{"cloud-provider", "show"}, ""},
      {{"cloud-provider", "show", "--cluster-architectures", "vxdm", "--cluster-architectures", "ha"},
       "clusterArchitectureIds=vxdm&clusterArchitectureIds=ha"},
      {{"cloud-provider", "show", "--cluster-architectures", "single,ha"},
       "clusterArchitectureIds=single&clusterArchitectureIds=ha"},
  };
  for (const auto& c : cases) {
    build(CloudProviderCmd);  // flags keep their values between runs of one tree
    ASSERT_FALSE(run(c.args));
    EXPECT_EQ(sent().back().path, kProviders);
    // Streaming the argument count identifies which case failed.
    EXPECT_EQ(sent().back().query, c.query) << c.args.size();
  }
}

// Rows keep the answer's order, m5.large before t.nano. Numbers print in their shortest form: 8
// and 0.5.
TEST_F(ListingTest, InstanceTypesInAnswerOrderWithShortestNumbers) {
  ASSERT_FALSE(run({"cloud-provider", "sit", "-p", "aws", "-r", "eu-west-1"}));
  EXPECT_EQ(tableRows(out.str()), (Rows{{"Instance Types"},
                                        {"Id", "Instance Name", "Family Name", "RAM(GB)", "vCPU"},
                                        {"m5.large", "m5 large", "AWS EC2 M5 Instances", "8", "2"},
                                        {"t.nano", "nano", "T", "0.5", "4"}}));
  // With provider and region both given, no provider or region list is fetched, so one request
  // remains.
  ASSERT_EQ(serviceCalls().size(), 1u);
  EXPECT_EQ(serviceCalls()[0].path, kInstanceTypes);
  EXPECT_EQ(serviceCalls()[0].query, "");
}

// With interactive mode off, missing required flags are reported together by their long names, and
// an extra positional argument is refused.
TEST_F(ListingTest, MissingFlagsFailBeforeAnyRequestWhenNotInteractive) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"cloud-provider", "show-instance-types", "--provider", "aws"},
       "required flag(s) \"region\" needs to be specified, if you want to use \"show-instance-types\" interactively, "
       "please use \"skyherd config set interactive_mode on\""},
      {{"cloud-provider", "show-volume-types"},
       "required flag(s) \"provider\", \"region\" needs to be specified, if you want to use \"show-volume-types\" "
       "interactively, please use \"skyherd config set interactive_mode on\""},
      {{"cloud-provider", "show-volume-properties", "-p", "aws", "-r", "eu-west-1"},
       "required flag(s) \"volume-type\" needs to be specified, if you want to use \"show-volume-properties\" "
       "interactively, please use \"skyherd config set interactive_mode on\""},
      {{"cloud-provider", "show", "extra"}, "unknown command \"extra\" for \"skyherd cloud-provider show\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.args).message(), c.error) << c.args[1];
  }
  // Checked after all cases: none of them sent a request or printed anything.
  EXPECT_EQ(sent().size(), 0u);
  EXPECT_EQ(out.str(), "");
}

// A --provider flag that is given but empty still triggers the provider question. The answer "3"
// picks the third item, id aws.
TEST_F(ListingTest, AGivenButEmptyProviderIsAskedForEvenWhenNotInteractive) {
  feed("3\n");
  ASSERT_FALSE(run({"cloud-provider", "show-instance-types", "--provider", "", "--region", "eu-west-1", "-o", "json"}));
  // rfind with position 0 checks that the output begins with the provider menu.
  EXPECT_EQ(out.str().rfind("Provider\n  1) All\n  2) Google Cloud (Skyherd)\n  3) AWS (Your Cloud Account)\n", 0), 0u)
      << out.str();
  auto calls = serviceCalls();
  // Two requests: the provider list, then the instance types. No region list is fetched because
  // the region was given.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].path, kInstanceTypes);
}

// With interactive mode on, all three missing values are asked for, and each answer here is the
// item's displayed name rather than its number.
TEST_F(ListingTest, InteractiveModeAsksForProviderRegionAndVolumeType) {
  props["interactive_mode"] = "on";
  feed("AWS (Your Cloud Account)\nEU West\nGP3\n");
  ASSERT_FALSE(run({"cloud-provider", "show-volume-properties"}));
  EXPECT_NE(out.str().find("Region\n  1) US East\n  2) EU West\n> \n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Volume type\n  1) GP3\n  2) IO2\n  3) ST1\n> \n"), std::string::npos) << out.str();
  EXPECT_EQ(tableRows(out.str()), (Rows{{"Volume Properties"}, {"Id", "Value"}, {"p1", "3000 IOPS"}}));
  EXPECT_EQ(serviceCalls().back().path, kVolumeProperties);
}

// The filter keeps a volume type when any given family matches one of its supported families
// exactly, with case counting. Unknown families are ignored beside a matching one, and no flag
// keeps every type. The filter is applied to the answer, so the query stays empty.
TEST_F(ListingTest, VolumeTypesFilteredByInstanceFamilies) {
  struct Case {
    std::vector<std::string> families;  // --instance-families values; none: flag not given
    std::vector<std::string> ids;
  } cases[] = {
      {{}, {"gp3", "io2", "st1"}},
      {{"AWS EC2 M5 Instances"}, {"gp3"}},
      {{"AWS EC2 R5B Instances"}, {"gp3", "io2"}},
      {{"aws ec2 m5 instances"}, {}},
      {{"X", "AWS EC2 M5 Instances"}, {"gp3"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"cloud-provider", "svt", "-p", "aws", "-r", "eu-west-1"};
    for (const auto& f : c.families) args.insert(args.end(), {"-F", f});
    build(CloudProviderCmd);
    out.str("");
    ASSERT_FALSE(run(args));
    auto rows = tableRows(out.str());
    std::vector<std::string> ids;
    // Rows 0 and 1 are the title and header. Continuation rows carrying extra families have an
    // empty Id column and are skipped.
    for (size_t i = 2; i < rows.size(); ++i)
      if (!rows[i][1].empty()) ids.push_back(rows[i][1]);
    EXPECT_EQ(ids, c.ids) << (c.families.empty() ? "" : c.families[0]);
    EXPECT_EQ(sent().back().query, "");
  }
}

// Each type's row shows its first supported family, and further families go on continuation rows
// with the other cells empty. An empty row separates one type from the next, and the
// ConfigFieldsList column is empty for all.
TEST_F(ListingTest, VolumeTypeRows) {
  ASSERT_FALSE(run({"cloud-provider", "show-volume-types", "-p", "aws", "-r", "eu-west-1"}));
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Volume Types"},
                  {"DisplayName", "Id", "StorageClass", "ConfigFieldsList", "SupportedInstanceFamilyList"},
                  {"GP3", "gp3", "ssd", "", "AWS EC2 R5B Instances"},
                  {"", "", "", "", "AWS EC2 M5 Instances"},
                  {"", "", "", "", ""},
                  {"IO2", "io2", "ssd", "", "AWS EC2 R5B Instances"},
                  {"", "", "", "", ""},
                  {"ST1", "st1", "hdd", "", ""}}));
}

// An unknown family, and an empty family list, keep nothing.
TEST_F(ListingTest, AFilterThatKeepsNothingLeavesNoList) {
  // The table prints the no-data message, while JSON prints null data. An empty service answer
  // gives [] instead, as EmptyAnswersInTableAndJson shows.
  for (const char* families : {"Z", ""}) {
    build(CloudProviderCmd);
    out.str("");
    ASSERT_FALSE(run({"cloud-provider", "svt", "-p", "aws", "-r", "eu-west-1", "--instance-families", families}));
    EXPECT_EQ(out.str(), "No \"Volume Types\" to show.\n") << families;
    build(CloudProviderCmd);
    out.str("");
    ASSERT_FALSE(
        run({"cloud-provider", "svt", "-p", "aws", "-r", "eu-west-1", "--instance-families", families, "-o", "json"}));
    EXPECT_EQ(out.str(), "{\n\t\"data\": null\n}\n\n") << families;
  }
}

// A failing status, or an empty region list when the region is asked for, ends the command with
// that error before anything is printed.
TEST_F(ListingTest, FailuresPrintNothing) {
  struct Case {
    std::string path;
    std::string body;
    int status;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {kProviders, "{}", 500, {"cloud-provider", "show"}, "500 Internal Server Error"},
      {kInstanceTypes, "{}", 404, {"cloud-provider", "sit", "-p", "aws", "-r", "eu-west-1"}, "404 Not Found"},
      {kVolumeProperties,
       "{}",
       503,
       {"cloud-provider", "show-volume-properties", "-p", "aws", "-r", "eu-west-1", "--volume-type", "gp3"},
       "503 Service Unavailable"},
      {kRegions,
       R"({"data":[]})",
       200,
       {"cloud-provider", "sit", "-p", "aws", "-r", ""},
       "The provider \"aws\" is invalid"},
  };
  for (const auto& c : cases) {
    // The routes are saved and restored, so each overriding route affects only its own case.
    auto saved = routes;
    on("GET", c.path, c.body, c.status);
    EXPECT_EQ(run(c.args).message(), c.error) << c.path;
    routes = saved;
  }
  EXPECT_EQ(out.str(), "");
}

// For an empty answer, the table output is a single message line and the JSON output holds an
// empty array.
TEST_F(ListingTest, EmptyAnswersInTableAndJson) {
  on("GET", kInstanceTypes, R"({"data":[]})");
  ASSERT_FALSE(run({"cloud-provider", "sit", "-p", "aws", "-r", "eu-west-1"}));
  EXPECT_EQ(out.str(), "No \"Instance Types\" to show.\n");
  out.str("");
  ASSERT_FALSE(run({"cloud-provider", "sit", "-p", "aws", "-r", "eu-west-1", "-o", "json"}));
  EXPECT_EQ(out.str(), "{\n\t\"data\": []\n}\n\n");
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
