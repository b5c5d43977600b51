/*
 * Tests the cloud-provider preflight support: the fixed provider, region and instance-type lists,
 * the checks made against them, the argument vector built for the preflight script, and the
 * preflight command run end to end through the onboarding fixture. The command tests call run()
 * with a command line and feed prompt answers when interactive. They then inspect the saved files,
 * the text written to err and out, the arguments a served script was run with, and how many remote
 * fetches took place.
 */
#include <sys/stat.h>

#include "support/onboarding_fixture.hpp"
#include "core/digest.hpp"
#include "pkg/scripts/scripts.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Each case gives a provider, region and instance type with the expected error text; an empty
// string means no error. Matching is exact and case-sensitive, so "AWS" and "E2S_V3" are refused,
// and a provider-prefixed name such as "hsky:aws" is refused as a provider too.
TEST(PreflightData, ValidateAgainstTheFixedLists) {
  struct Case {
    std::string provider, region, instanceType, error;
  } cases[] = {
      {"aws", "us-east-1", "r5.large", ""},
      {"", "", "", ""},
      {"AWS", "", "", R"(the cloud provider "AWS" not in available list [aws azure gcp])"},
      {"hsky:aws", "us-east-1", "", R"(the cloud provider "hsky:aws" not in available list [aws azure gcp])"},
      {"aws", "eastus", "", R"(the region "eastus" is invalid for "aws")"},
      {"", "eastus", "r5.large", ""},  // any list will do without a provider
      {"", "mars-1", "", R"(the region "mars-1" is invalid)"},
      {"azure", "eastus", "r5.large", R"(the instance type "r5.large" is invalid for "azure")"},
      {"", "", "E2S_V3", R"(the instance type "E2S_V3" is invalid)"},
      {"gcp", "us-central1", "n2-standard-4", ""},
  };
  for (const auto& c : cases) {
    auto err = ValidateCSPData(c.provider, c.region, c.instanceType);
    // The streamed inputs label a failing case in the test output.
    EXPECT_EQ(err.message(), c.error) << c.provider << " " << c.region << " " << c.instanceType;
  }
}

// AvailableProviders narrows the provider choice from a known region and instance type. Knowing
// nothing offers all three, a region or type that belongs to one provider offers just that one,
// and an unknown region offers none.
TEST(PreflightData, ProvidersOfferedForWhatIsKnown) {
  struct Case {
    std::string region, instanceType;
    std::vector<std::string> providers;
  } cases[] = {
      {"", "", {"aws", "azure", "gcp"}},
      {"us-east-1", "", {"aws"}},
      {"eastus", "r5.large", {"aws"}},  // the instance type decides first
      {"", "e2s_v3", {"azure"}},
      {"us-central1", "", {"gcp"}},
      {"nowhere", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(AvailableProviders(c.region, c.instanceType), c.providers) << c.region;
}

// The sizes pin the length of each provider's built-in lists. The last gcp region checks that
// list's ordering, and an unknown provider gets an empty list rather than an error.
TEST(PreflightData, ListsPerProvider) {
  EXPECT_EQ(AvailableRegions("aws").size(), 14u);
  EXPECT_EQ(AvailableInstanceTypes("aws").size(), 59u);
  EXPECT_EQ(AvailableRegions("azure").size(), 18u);
  EXPECT_EQ(AvailableInstanceTypes("azure").size(), 51u);
  EXPECT_EQ(AvailableRegions("gcp").size(), 35u);
  EXPECT_EQ(AvailableInstanceTypes("gcp").size(), 108u);
  EXPECT_EQ(AvailableRegions("gcp").back(), "us-west4");
  EXPECT_TRUE(AvailableRegions("hsky:aws").empty());
}

// PreflightInputs fields are, in order, the account id, region, instance type, cluster
// architecture and networking, then whether to activate the region and whether to onboard.
TEST(PreflightData, ScriptArguments) {
  struct Case {
    PreflightInputs in;
    std::vector<std::string> args;
  } cases[] = {
      {{"123", "us-east-1", "", "", "", false, false}, {"123", "us-east-1"}},
      {{"123", "us-east-1", "r5.large", "vxdm", "Public", true, true},
       {"--instance-type", "r5.large", "--cluster-architecture", "eha", "--endpoint", "public", "--activate-region",
        "--onboard", "123", "us-east-1"}},
      {{"s", "eastus", "", "VXDM", "PRIVATE", false, true},
       {"--cluster-architecture", "VXDM", "--endpoint", "private", "--onboard", "s", "eastus"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PreflightArgs(c.in), c.args);
}

using PreflightCmd = testing::OnboardingTest;

// Each case must fail with the given message before any download, so fetches() stays zero after
// all cases. The first case shows that without interactive mode the missing region and the missing
// account-id group are reported together, joined by newlines.
TEST_F(PreflightCmd, FlagChecksBeforeAnything) {
  struct Case {
    bool interactive;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {false,
       {"--provider", "aws"},
       "required flag(s) \"region\" not set\nif you want to use \"preflight\" interactively, please run \"skyherd "
       "config set interactive_mode on\"\nthe mutually exclusive group \"[account-id], [subscription-id], "
       "[gcp-project-id]\" has to been passed one"},
      {true,
       {"--account-id", "1", "--subscription-id", "2"},
       "[account-id], [subscription-id], [gcp-project-id] are mutually exclusive"},
      {false,
       {"-p", "aws", "-r", "us-east-1", "--account-id", "1", "extra"},
       "unknown command \"extra\" for \"skyherd cloud-provider preflight\""},
      {false, {"-p", "aws", "-r", "eastus", "--account-id", "1"}, R"(the region "eastus" is invalid for "aws")"},
      {false,
       {"-p", "aws", "-r", "us-east-1", "--account-id", "1", "-n", "intranet"},
       "Invalid value for network setting \"intranet\", please choose from \"private\" or \"public\""},
      {false,
       {"-p", "aws", "-r", "us-east-1", "--account-id", "1", "-A", "eha"},
       "Invalid value for cluster architecture \"eha\", please choose from \"single\"/\"ha\""},
  };
  for (const auto& c : cases) {
    setInteractive(c.interactive);
    newTree();
    // The preflight subcommand name is put in front, so each case lists only its flags.
    std::vector<std::string> args = {"preflight"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args).message(), c.error);
  }
  EXPECT_EQ(fetches(), 0u);
}

// A pre-existing script file with longer text and mode 0750 is overwritten. Its text must equal
// the served script exactly, so no old tail remains, while its mode is left as it was.
TEST_F(PreflightCmd, SavesTheScriptWithTheCommandLineToRunIt) {
  std::string script = serveScript("aws", "skyherd-csp-preflight");
  core::testing::writeFile(dir + "/skyherd-csp-preflight", "old text that is longer than the script itself........",
                           0750);
  // Without --run the script is only saved. "--onboard=false" drops --onboard from the printed
  // line, "-n Public" prints as "--endpoint public", and "-A VXDM" is kept as given.
  ASSERT_FALSE(run({"preflight", "-p", "aws", "--account-id", "000000000000", "-r", "us-east-1", "--instance-type",
                    "r5.large", "-A", "VXDM", "-n", "Public", "--activate-region", "--onboard=false"}));
  EXPECT_EQ(fileText("skyherd-csp-preflight"), script);
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/skyherd-csp-preflight").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);  // an existing file keeps its permissions
  EXPECT_EQ(err.str(), "\nThe \"skyherd-csp-preflight\" script has been downloaded to " + dir +
                           ".\nPlease follow two steps to make preflight:\n1. chmod u+x \"skyherd-csp-preflight\"\n"
                           "2. ./skyherd-csp-preflight --instance-type r5.large --cluster-architecture VXDM "
                           "--endpoint public --activate-region 000000000000 us-east-1\n");
  // An empty ranWith shows the script was never executed.
  EXPECT_EQ(ranWith("skyherd-csp-preflight"), "");
}

TEST_F(PreflightCmd, ControlsInTheCommandLineArePrintedVisibly) {
  serveScript("aws", "skyherd-csp-preflight");
  // The account id carries ESC and BEL characters. The printed command must show them as a $'...'
  // word with \x escapes instead of emitting them raw.
  ASSERT_FALSE(run({"preflight", "-p", "aws", "--account-id", "0\x1b]0;T\x07", "-r", "us-east-1"}));
  EXPECT_TRUE(err.str().ends_with("\n2. ./skyherd-csp-preflight $'0\\x1b]0;T\\x07' us-east-1\n")) << err.str();
}

// The third serveScript argument is the exit status the served script ends with here.
TEST_F(PreflightCmd, RunsTheScriptAndFailsOnAnyNonZeroStatus) {
  serveScript("gcp", "skyherd-csp-preflight", 2);
  auto err = run({"preflight", "-p", "gcp", "--gcp-project-id", "my proj", "-r", "us-central1", "--run"});
  EXPECT_EQ(err.message(), "exit status 2");
  // ranWith lists one argument per line. With no optional flags and no --onboard, the script gets
  // only the region and the project id, which stays a single argument despite its space.
  EXPECT_EQ(ranWith("skyherd-csp-preflight"), "my proj\nus-central1\n");
  // With --run the script is not left in the working directory, even after a failing run.
  EXPECT_FALSE(exists("skyherd-csp-preflight"));
}

// The served body differs from the text whose digest is recorded for that name. The command must
// therefore fail without writing the file or printing the instructions.
TEST_F(PreflightCmd, ABrokenDownloadWritesNothing) {
  repo->On("GET", "/utilities/main/aws/skyherd-csp-preflight", fake::Text(200, "text/plain", "rm -rf ~\n"));
  scripts.Digests["aws/skyherd-csp-preflight"] = core::Sha256Hex("echo fine\n");
  EXPECT_TRUE(run({"preflight", "-p", "aws", "--account-id", "1", "-r", "us-east-1"}));
  EXPECT_FALSE(exists("skyherd-csp-preflight"));
  EXPECT_EQ(err.str(), "");
}

// Interactive mode fills what the flags leave out. The empty second answer is refused with "cannot
// be empty" and the id is asked again, so "42" becomes the account id.
TEST_F(PreflightCmd, AsksWhatTheFlagsLeaveOpen) {
  setInteractive(true);
  serveScript("aws", "skyherd-csp-preflight");
  // Only "aws" is offered for the region; then the id, instance type, architecture,
  // networking, region activation and run questions (--onboard was given as false).
  feed(lines({"aws", "", "42", "r5.xlarge", "ha", "Private", "No", "Yes"}));
  ASSERT_FALSE(run({"preflight", "--region", "us-east-1", "--onboard=false"}));
  std::string screen = out.str();
  EXPECT_NE(screen.find("Cloud service provider:\n  1) aws\n> "), std::string::npos) << screen;
  EXPECT_NE(screen.find("cannot be empty"), std::string::npos) << screen;
  // The region came from --region, so its question is never shown.
  EXPECT_EQ(screen.find("Region:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("configured appropriately"), std::string::npos) << screen;
  // Answering "No" to region activation drops --activate-region, and --onboard=false drops
  // --onboard.
  EXPECT_EQ(ranWith("skyherd-csp-preflight"), lines({"--instance-type", "r5.xlarge", "--cluster-architecture", "ha",
                                                     "--endpoint", "private", "42", "us-east-1"}));
}

// Help lists the flags of preflight, setup and update in the order they are defined.
TEST_F(PreflightCmd, HelpKeepsTheOrderOfTheFlags) {
  struct Case {
    std::string command;
    std::vector<std::string> order;
  } cases[] = {
      {"preflight", {"--provider", "--account-id", "--region", "--instance-type", "--onboard", "--run"}},
      {"setup",
       {"--provider", "--project", "--account-id", "--cluster-architecture", "--region", "--skip-preflight", "--run",
        "--credential"}},
      {"update", {"--project", "--provider", "--run", "--credential"}},
  };
  for (const auto& c : cases) {
    auto* cmd = root->Find({"cloud-provider", c.command}).cmd;
    std::string help = cmd->HelpString();
    // Each flag is searched for from the position of the previous match, so finding them all shows
    // the help text lists them in this order. The trailing space requires the full flag name.
    size_t at = 0;
    for (const auto& flag : c.order) {
      size_t next = help.find(flag + " ", at);
      ASSERT_NE(next, std::string::npos) << c.command << " " << flag << "\n" << help;
      at = next;
    }
  }
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
