/*
 * Checks the region commands in two layers. The status filter and the question label are called
 * directly, and the commands are run through the CommandTest fixture against canned HTTP routes.
 * The fixture sets the default project, stubs the project, provider, region, action and tag
 * endpoints, and captures stdout, stderr and every request sent. Tests feed answers as standard
 * input and switch interactive mode through the settings. They then compare requests, bodies,
 * queries and printed text.
 */
#include "cmd/region/region.hpp"

#include "cmd/region/common.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::region {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The project id "prj 1" appears percent-encoded in every path.
const std::string kProviders = "/projects/prj%201/cloud-providers";
const std::string kAzureRegions = kProviders + "/azure/regions";
const std::string kUkSouth = kAzureRegions + "/uksouth";
const std::string kRegions = "/projects/prj%201/regions";

apiv3::CloudProviderRegion regionIn(std::string id, std::string status) {
  apiv3::CloudProviderRegion r;
  r.RegionId = std::move(id);
  r.Status = std::move(status);
  return r;
}

TEST(FilterRegionsByActionTest, StatusesThatAllowEachAction) {
  std::vector<apiv3::CloudProviderRegion> all;
  // The lowercase "active" shows that matching is case-sensitive, and DELETED and ERROR are kept
  // by no action.
  for (const char* s : {"ACTIVE", "ACTIVATING", "SUSPENDED", "SUSPENDING", "INACTIVE", "DELETED", "ERROR", "active"})
    all.push_back(regionIn(std::string("r-") + s, s));
  struct Case {
    std::string action;
    std::vector<std::string> kept;
  } cases[] = {
      {"delete", {"r-ACTIVE", "r-ACTIVATING", "r-SUSPENDED", "r-SUSPENDING"}},
      {"suspend", {"r-ACTIVE"}},
      {"activate", {"r-SUSPENDED", "r-INACTIVE"}},
  };
  for (const auto& c : cases) {
    std::vector<apiv3::CloudProviderRegion> out;
    ASSERT_FALSE(FilterRegionsByAction(all, c.action, out)) << c.action;
    std::vector<std::string> ids;
    for (const auto& r : out) ids.push_back(r.RegionId);
    EXPECT_EQ(ids, c.kept) << c.action;
  }
  std::vector<apiv3::CloudProviderRegion> out;
  // An action missing from the table, a list with no match and an empty list all give the same
  // error.
  EXPECT_EQ(FilterRegionsByAction(all, "pause", out).message(), "there is no region to pause");
  EXPECT_EQ(FilterRegionsByAction({regionIn("a", "INACTIVE")}, "suspend", out).message(),
            "there is no region to suspend");
  EXPECT_EQ(FilterRegionsByAction({}, "delete", out).message(), "there is no region to delete");
}

TEST(RegionLabelTest, Participles) {
  EXPECT_EQ(regionLabel("activate"), "Following regions can be activated");
  EXPECT_EQ(regionLabel("suspend"), "Following regions can be suspended");
  EXPECT_EQ(regionLabel("delete"), "Following regions can be deleted");
}

class RegionTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The default project is set by name; the /projects route resolves "P1" to the id "prj 1".
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj 1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // Two providers with distinct ids; the interactive tests show one labelled as the service's
    // own and the other as the user's account.
    on("GET", kProviders, R"({"data":[{"cloudProviderId":"hsky:aws","cloudProviderName":"AWS"},
                                      {"cloudProviderId":"azure","cloudProviderName":"Azure"}]})")
        .optional();
    // One region per status of interest: ACTIVE can be suspended or deleted, INACTIVE only
    // activated, SUSPENDING only deleted, SUSPENDED activated or deleted.
    on("GET", kAzureRegions, R"({"data":[
        {"regionId":"uksouth","regionName":"UK South","status":"ACTIVE"},
        {"regionId":"westus2","regionName":"West US 2","status":"INACTIVE"},
        {"regionId":"eastus","regionName":"East US","status":"SUSPENDING"},
        {"regionId":"japaneast","regionName":"Japan East","status":"SUSPENDED"}]})")
        .optional();
    // Every action on uksouth succeeds, as does activating japaneast, the region the interactive
    // test picks.
    for (const char* action : {"activate", "suspend", "delete"})
      on("POST", kUkSouth + "/" + action, R"({"data":{"regionId":"uksouth"}})").optional();
    on("POST", kAzureRegions + "/japaneast/activate", R"({"data":{"regionId":"japaneast"}})").optional();
    on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"prod","color":"red"}]})").optional();
    build(ManageRegionsCmd);
  }
  void interactive() { props["interactive_mode"] = "on"; }
  // The requests after the project list.
  std::vector<Sent> serviceCalls() const {
    std::vector<Sent> calls;
    for (auto& s : sent())
      if (s.path != "/projects") calls.push_back(s);
    return calls;
  }
};

TEST_F(RegionTest, SubCommandsInOrder) {
  std::vector<std::string> names;
  // The group is the first child of the root, and show is listed last.
  for (auto& c : root->Commands().front()->Commands()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"activate", "suspend", "delete", "show"}));
}

// Flags appear in definition order: the two locator flags, the activate-only --tags, then the
// groups from UseFlags.
TEST_F(RegionTest, StateChangesListTheirFlagsInOrderOfDefinition) {
  ASSERT_FALSE(run({"region", "activate", "--help"}));
  std::vector<std::string> flags;
  std::istringstream lines(out.str().substr(out.str().find("Flags:\n")));
  for (std::string line; std::getline(lines, line);)
    if (auto at = line.find("--"); at != std::string::npos)
      flags.push_back(line.substr(at, line.find_first_of(" [", at) - at));
  EXPECT_EQ(flags, (std::vector<std::string>{"--provider", "--region", "--tags", "--yes", "--credential", "--project",
                                             "--interactive", "--help"}));
}

// With both flags and --yes, no list is fetched and no question is printed, so stdout stays empty
// and only one request goes out.
TEST_F(RegionTest, ActivateWithFlagsSendsAtOnceWithNullTags) {
  ASSERT_FALSE(run({"region", "activate", "--provider", "azure", "--region", "uksouth", "--yes"}));
  auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "POST");
  EXPECT_EQ(calls[0].path, kUkSouth + "/activate");
  EXPECT_EQ(calls[0].body, "{\"tags\":null}\n");
  EXPECT_EQ(err.str(), "activate operation has started\n");
  EXPECT_EQ(out.str(), "");
}

// A single --tags value is split at commas, and "x=red=big" keeps "red" as the color.
TEST_F(RegionTest, ActivateTagsFromTheFlag) {
  struct Case {
    std::vector<std::string> tags;
    std::string body;
  } cases[] = {
      {{"--tags", "name1", "--tags", "name2=blue"},
       R"({"tags":[{"color":"","tagName":"name1"},{"color":"blue","tagName":"name2"}]})"},
      {{"--tags", "a=#FF0000,b"}, R"({"tags":[{"color":"#FF0000","tagName":"a"},{"color":"","tagName":"b"}]})"},
      {{"--tags", "x=red=big"}, R"({"tags":[{"color":"red","tagName":"x"}]})"},
  };
  for (const auto& c : cases) {
    // Rebuilt for each case so flag values from the previous run do not carry over.
    build(ManageRegionsCmd);
    std::vector<std::string> args{"region", "activate", "-p", "azure", "-r", "uksouth", "-y"};
    args.insert(args.end(), c.tags.begin(), c.tags.end());
    ASSERT_FALSE(run(args));
    EXPECT_EQ(changes().back().body, c.body + "\n") << c.tags[1];
  }
}

TEST_F(RegionTest, InteractiveActivateAsksForProviderRegionAndTags) {
  interactive();
  // Provider, region among the ones that can be activated, existing tags (none chosen), one
  // new tag, the end of new tags, the confirmation.
  feed("Azure (Your Cloud Account)\n2\n\nfresh=#00FF00\n\ny\n");
  ASSERT_FALSE(run({"region", "activate"}));
  const std::string shown = out.str();
  EXPECT_NE(shown.find("Provider:\n  1) AWS (Skyherd)\n  2) Azure (Your Cloud Account)\n"), std::string::npos) << shown;
  // uksouth (ACTIVE) and eastus (SUSPENDING) are left out of this list, so the answer "2" picks
  // japaneast.
  EXPECT_NE(shown.find("Following regions can be activated:\n  1) West US 2(INACTIVE)\n  2) Japan East(SUSPENDED)\n"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Are you sure you want to activate region japaneast ? [y/N]: "), std::string::npos) << shown;
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, kAzureRegions + "/japaneast/activate");
  EXPECT_EQ(changes()[0].body, "{\"tags\":[{\"color\":\"#00FF00\",\"tagName\":\"fresh\"}]}\n");
  EXPECT_EQ(err.str(), "activate operation has started\n");
}

TEST_F(RegionTest, SuspendOffersOnlyActiveRegions) {
  interactive();
  feed("1\ny\n");
  // Only --provider is given, so only the region question is asked; UK South is the sole ACTIVE
  // region.
  ASSERT_FALSE(run({"region", "suspend", "--provider", "azure"}));
  EXPECT_EQ(out.str(),
            "Following regions can be suspended:\n  1) UK South(ACTIVE)\n> \n"
            "Are you sure you want to suspend region uksouth ? [y/N]: ");
  EXPECT_EQ(changes().back().path, kUkSouth + "/suspend");
  EXPECT_EQ(err.str(), "suspend operation has started\n");

  // The region route is replaced by one holding only an INACTIVE region, so the same command now
  // fails in the filter.
  on("GET", kAzureRegions, R"({"data":[{"regionId":"westus2","regionName":"West US 2","status":"INACTIVE"}]})");
  build(ManageRegionsCmd);
  EXPECT_EQ(run({"region", "suspend", "--provider", "azure"}).message(), "there is no region to suspend");
}

// In non-interactive mode without --yes, the confirmation is still asked, and "n" cancels with no
// request.
TEST_F(RegionTest, DeclinedDeleteSendsNothing) {
  feed("n\n");
  ASSERT_FALSE(run({"region", "delete", "-p", "azure", "-r", "uksouth"}));
  EXPECT_EQ(out.str(), "Are you sure you want to delete region uksouth ? [y/N]: ");
  EXPECT_EQ(err.str(), "delete operation is canceled\n");
  EXPECT_TRUE(changes().empty());
}

// Interactive mode with both flags set skips both questions, so neither list is fetched; delete
// sends no body.
TEST_F(RegionTest, BothFlagsInInteractiveModeFetchNoLists) {
  interactive();
  ASSERT_FALSE(run({"region", "delete", "-p", "azure", "-r", "uksouth", "-y"}));
  auto calls = serviceCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method + " " + calls[0].path, "POST " + kUkSouth + "/delete");
  EXPECT_EQ(calls[0].body, "");
}

TEST_F(RegionTest, StateChangeFailures) {
  // In non-interactive mode a missing --region is rejected before anything is fetched.
  const std::string required =
      "required flag(s) \"region\" needs to be specified, if you want to use \"suspend\" interactively, please use "
      "\"skyherd config set interactive_mode on\"";
  struct Case {
    std::string name;
    bool interactive;
    std::function<void()> arrange;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"missing flag", false, [] {}, {"region", "suspend", "-p", "azure"}, required},
      {"no providers",
       true,
       [this] { on("GET", kProviders, R"({"data":[]})"); },
       {"region", "delete", "-y"},
       "None of providers"},
      {"no regions",
       true,
       [this] { on("GET", kAzureRegions, R"({"data":[]})"); },
       {"region", "delete", "-p", "azure", "-y"},
       "The provider \"azure\" is invalid"},
      {"region list fails",
       true,
       [this] { on("GET", kAzureRegions, "{}", 500); },
       {"region", "activate", "-p", "azure"},
       "500 Internal Server Error"},
      {"action fails",
       false,
       [this] { on("POST", kUkSouth + "/delete", "{}", 409); },
       {"region", "delete", "-p", "azure", "-r", "uksouth", "-y"},
       "409 Conflict"},
      {"arguments",
       false,
       [] {},
       {"region", "delete", "-p", "azure", "-r", "uksouth", "x"},
       "unknown command \"x\" for \"skyherd region delete\""},
  };
  for (const auto& c : cases) {
    // Routes are saved and restored around each case so one case's failing route does not leak
    // into the next.
    auto saved = routes;
    props["interactive_mode"] = c.interactive ? "on" : "off";
    c.arrange();
    build(ManageRegionsCmd);
    err.str("");
    EXPECT_EQ(run(c.args).message(), c.error) << c.name;
    // Failures print nothing to stderr; the error is returned to the caller.
    EXPECT_EQ(err.str(), "") << c.name;
    // Only the failing action reaches a change request; every other case fails before sending.
    EXPECT_EQ(changes().size(), c.name == "action fails" ? 1u : 0u) << c.name;
    routes = saved;
  }
}

// --status is upper-cased before it is sent, --provider becomes cloudProviderIds, and extra
// arguments to show are ignored.
TEST_F(RegionTest, ShowFiltersFromFlags) {
  on("GET", kRegions, R"({"data":[]})");
  struct Case {
    std::vector<std::string> args;
    std::string query;
  } cases[] = {
      {{"region", "show"}, ""},
      {{"region", "show", "--status", "suspended"}, "status=SUSPENDED"},
      {{"region", "show", "-p", "azure", "-s", "Active"}, "cloudProviderIds=azure&status=ACTIVE"},
      {{"region", "show", "ignored", "args"}, ""},
  };
  for (const auto& c : cases) {
    build(ManageRegionsCmd);
    // Counting before the run isolates the single list request that each case makes.
    size_t before = serviceCalls().size();
    ASSERT_FALSE(run(c.args)) << c.query;
    auto calls = serviceCalls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().path, kRegions);
    EXPECT_EQ(calls.back().query, c.query);
  }
}

TEST_F(RegionTest, ShowAsksForFiltersInInteractiveMode) {
  interactive();
  on("GET", kRegions, R"({"data":[
      {"cloudProviderId":"azure","continent":"Europe","regionId":"uksouth","regionName":"UK South","status":"ACTIVE",
       "tags":[{"tagId":"t1","tagName":"prod"},{"tagId":"t2","tagName":"eu"}]},
      {"cloudProviderId":"azure","continent":"America","regionId":"westus2","regionName":"West US 2","status":"SUSPENDED"}]})");
  // Provider answer "3" picks Azure because All comes first. "AWS (Skyherd)" is chosen by name,
  // and status "1" (All) adds no status filter, leaving only the provider id with its colon
  // encoded.
  struct Case {
    std::string answers;
    std::string query;
  } cases[] = {
      {"All\nAll\n", ""},
      {"3\nSuspended\n", "cloudProviderIds=azure&status=SUSPENDED"},
      {"AWS (Skyherd)\n1\n", "cloudProviderIds=hsky%3Aaws"},
  };
  for (const auto& c : cases) {
    build(ManageRegionsCmd);
    feed(c.answers);
    out.str("");
    ASSERT_FALSE(run({"region", "show"})) << c.answers;
    EXPECT_EQ(sent().back().query, c.query) << c.answers;
  }
  // rfind at position 0 checks that the output begins with the two questions from the first case.
  EXPECT_EQ(out.str().rfind("Provider:\n  1) All\n  2) AWS (Skyherd)\n  3) Azure (Your Cloud Account)\n> \n"
                            "Status:\n  1) All\n  2) Active\n  3) Activating\n  4) Deleted\n  5) Deleting\n"
                            "  6) Inactive\n  7) Suspended\n  8) Suspending\n  9) Error\n> \n",
                            0),
            0u)
      << out.str();
  // A region with two tags puts its second tag on a row of its own with the other cells blank; a
  // region without tags leaves the cell empty.
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Regions"},
                  {"Provider Id", "Region Continent", "Region Id", "Region Name", "Region Status", "Region Tags"},
                  {"azure", "Europe", "uksouth", "UK South", "ACTIVE", "prod"},
                  {"", "", "", "", "", "eu"},
                  {"azure", "America", "westus2", "West US 2", "SUSPENDED", ""}}));
}

// An empty list prints a notice instead of a table, JSON mode prints the response object, and a
// failing list returns the HTTP status as the error.
TEST_F(RegionTest, ShowEmptyAndJson) {
  on("GET", kRegions, R"({"data":[]})");
  ASSERT_FALSE(run({"region", "show"}));
  EXPECT_EQ(out.str(), "No \"Regions\" to show.\n");
  out.str("");
  on("GET", kRegions, R"({"data":[{"cloudProviderId":"azure","regionId":"uksouth","status":"ACTIVE"}]})");
  ASSERT_FALSE(run({"region", "show", "-o", "json"}));
  EXPECT_NE(out.str().find("\"regionId\": \"uksouth\""), std::string::npos) << out.str();
  EXPECT_EQ(out.str().rfind("{\n\t\"data\": [\n", 0), 0u) << out.str();
  on("GET", kRegions, "{}", 503);
  EXPECT_EQ(run({"region", "show"}).message(), "503 Service Unavailable");
}

}  // namespace
}  // namespace skyherd::cmd::region
