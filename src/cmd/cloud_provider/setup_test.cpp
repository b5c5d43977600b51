/*
 * Tests the cloud-provider setup command: first the per-provider setup and preflight argument
 * builders directly, then the command end to end through a fixture that serves two projects. The
 * command tests check refusals before any fetch and the text printed when scripts are only saved.
 * They also cover running with --run, including the quota-limit and failure paths, the quoting of
 * control characters that come from the service, and interactive catalogue selection.
 */
#include <regex>

#include "support/onboarding_fixture.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Each provider gets its own flag layout. "prj_abc" shortens to "abc" for the external id, while
// the suffixes keep the full id and the epoch.
TEST(SetupArgs, PerProvider) {
  SetupInputs aws{.provider = "aws",
                  .customerID = "000000000000",
                  .regionID = "us-east-1",
                  .projectID = "prj_abc",
                  .awsAccount = "111",
                  .epoch = 1700000000};
  EXPECT_EQ(SetupScriptArgs(aws),
            (std::vector<std::string>{"--external-id", "abc", "--role-name-suffix", "role-prj_abc-1700000000",
                                      "--policy-name-suffix", "policy-prj_abc-1700000000", "--skyherd-account", "111",
                                      "--account", "000000000000"}));
  // increaseQuotas adds the quota flag and region at the end. "p9" has no prefix to strip, so the
  // external id stays "p9".
  aws.increaseQuotas = true;
  aws.projectID = "p9";
  EXPECT_EQ(SetupScriptArgs(aws),
            (std::vector<std::string>{"--external-id", "p9", "--role-name-suffix", "role-p9-1700000000",
                                      "--policy-name-suffix", "policy-p9-1700000000", "--skyherd-account", "111",
                                      "--account", "000000000000", "--increase-quotas", "--region", "us-east-1"}));
  SetupInputs gcp{.provider = "gcp", .customerID = "my-proj", .projectID = "prj_abc", .epoch = 5};
  EXPECT_EQ(SetupScriptArgs(gcp), (std::vector<std::string>{"--project", "my-proj", "--sa-name-suffix", "sa-abc",
                                                            "--role-name-suffix", "role_prj_abc_5"}));
  SetupInputs azure{.provider = "azure", .customerID = "sub-1", .projectID = "prj_abc", .epoch = 5};
  EXPECT_EQ(SetupScriptArgs(azure),
            (std::vector<std::string>{"--subscription", "sub-1", "--display-name", "skyherd-spn-prj_abc-5"}));
}

// Azure type names become lowercase with underscores and the network is lowercased. The aws row
// keeps "M5 Large" and, with no network or architecture, carries only the fixed tail.
TEST(SetupArgs, Preflight) {
  SetupInputs azure{.provider = "azure",
                    .customerID = "sub",
                    .regionID = "eastus",
                    .instanceType = "Standard E2s v3",
                    .network = "Private",
                    .architecture = "eha"};
  EXPECT_EQ(SetupPreflightArgs(azure), (std::vector<std::string>{"--instance-type", "standard_e2s_v3", "--endpoint",
                                                                 "private", "--cluster-architecture", "eha",
                                                                 "--activate-region", "--onboard", "sub", "eastus"}));
  SetupInputs aws{.provider = "aws", .customerID = "1", .regionID = "r", .instanceType = "M5 Large"};
  EXPECT_EQ(SetupPreflightArgs(aws),
            (std::vector<std::string>{"--instance-type", "M5 Large", "--activate-region", "--onboard", "1", "r"}));
}

class SetupCmd : public testing::OnboardingTest {
 protected:
  // "My Project" (id "prj_abc") is already connected to gcp and "Other" (id "plain") has no
  // provider; the refusal and display-name expectations depend on this. SKHD_AWS_ACCOUNT is set to
  // 999, the value expected after --skyherd-account.
  void SetUp() override {
    OnboardingTest::SetUp();
    on("GET", "/projects", R"({"data": [
      {"projectId": "prj_abc", "projectName": "My Project", "cloudProviders": [{"cloudProviderId": "gcp"}]},
      {"projectId": "plain", "projectName": "Other", "cloudProviders": []}]})")
        .optional();
    ::setenv("SKHD_AWS_ACCOUNT", "999", 1);
  }
  // The variable is unset before the base teardown so it does not reach later tests.
  void TearDown() override {
    ::unsetenv("SKHD_AWS_ACCOUNT");
    OnboardingTest::TearDown();
  }
  // These flags satisfy the preflight requirement; "VXDM" is expected to reach the script as
  // "eha".
  const std::vector<std::string> preflightFlags = {
      "--region", "us-east-1",    "--instance-type", "r5.large", "--cluster-architecture",
      "VXDM",     "--networking", "Public"};
  std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

// With --skip-preflight only one fetch happens and only the setup script is saved.
TEST_F(SetupCmd, SkippedPreflightSavesTheSetupScriptOnly) {
  std::string script = serveScript("aws", "skyherd-csp-setup");
  ASSERT_FALSE(run(
      {"setup", "--provider", "aws", "--project", "My Project", "--account-id", "000000000000", "--skip-preflight"}));
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(fileText("skyherd-csp-setup"), script);
  EXPECT_FALSE(exists("skyherd-csp-preflight"));
  std::smatch m;
  std::string text = err.str();
  ASSERT_TRUE(std::regex_match(
      text, m,
      std::regex("\nThe \"skyherd-csp-setup\" script has been downloaded to (.*)\\.\nPlease follow two steps to "
                 "complete your account setup:\n1\\. chmod u\\+x \"skyherd-csp-setup\"\n2\\. \\./skyherd-csp-setup "
                 "--external-id abc --role-name-suffix role-prj_abc-([0-9]+) --policy-name-suffix "
                 "policy-prj_abc-([0-9]+) --skyherd-account 999 --account 000000000000\n")))
      << text;
  // The captured directory must be the fixture's, and both epoch captures must match, since the
  // role and policy suffixes come from the same inputs.
  EXPECT_EQ(m[1], dir);
  EXPECT_EQ(m[2], m[3]);
}

TEST_F(SetupCmd, BothScriptsSavedWithTheirCommandLines) {
  serveScript("azure", "skyherd-csp-preflight");
  serveScript("azure", "skyherd-csp-setup");
  // Without --run both scripts are saved. "sub 1" is printed quoted, "E2s v3" becomes "e2s_v3",
  // and the display name uses the "Other" project's id "plain" followed by the epoch.
  ASSERT_FALSE(run(with({"setup", "-p", "azure", "--project", "Other", "--subscription-id", "sub 1", "-r", "eastus",
                         "--instance-type", "E2s v3", "-A", "single", "-n", "Private"},
                        {})));
  EXPECT_TRUE(exists("skyherd-csp-preflight"));
  EXPECT_TRUE(exists("skyherd-csp-setup"));
  std::string text = err.str();
  // A find result of 0 means the printed text begins with this prefix; the epoch after it is left
  // unchecked.
  EXPECT_EQ(text.find("\nThe \"skyherd-csp-preflight\" and \"skyherd-csp-setup\" script has been downloaded to " + dir +
                      ".\nPlease follow these steps to complete your account setup:\n1. chmod u+x "
                      "\"skyherd-csp-preflight\" \"skyherd-csp-setup\"\n2. ./skyherd-csp-preflight "
                      "--instance-type e2s_v3 --endpoint private --cluster-architecture single "
                      "--activate-region --onboard 'sub 1' eastus\n3. ./skyherd-csp-setup --subscription "
                      "'sub 1' --display-name skyherd-spn-plain-"),
            0u)
      << text;
}

// Each case must fail before anything is downloaded, as fetches() confirms after all cases.
TEST_F(SetupCmd, RefusalsBeforeAnyFetch) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-p", "gcp", "--project", "My Project", "--gcp-project-id", "g", "-S"},
       "the cloud provider \"gcp\" is already connected to My Project, you can run 'cloud-provider update' command "
       "to update existing role and policy, "},
      {{"-p", "aws", "--project", "Other", "--account-id", "1", "--skip-preflight=false"},
       "if you want to do preflight check, please pass required flags [region(unset) instance-type(unset) "
       "cluster-architecture(unset) networking(unset)]"},
      {{"-p", "aws", "--project", "Other", "--account-id", "1", "--region", "us-east-1"},
       "required flag(s) \"instance-type\", \"cluster-architecture\", \"networking\" in mutually exclusive group "
       "not set"},
      {{"-p", "aws", "--project", "Other", "--account-id", "1", "-r", "us-east-1", "--instance-type", "r5.large", "-A",
        "eha", "-n", "public"},
       "Invalid value for cluster architecture \"eha\", please choose from \"single\"/\"ha\""},
      {{"-p", "AWS", "--project", "Other", "--account-id", "1", "-S"},
       R"(the cloud provider "AWS" not in available list [aws azure gcp])"},
      {{"-p", "aws", "--project", "Nope", "--account-id", "1", "-S"}, R"(not found the project "Nope")"},
  };
  for (const auto& c : cases) {
    newTree();
    EXPECT_EQ(run(with({"setup"}, c.args)).message(), c.error);
  }
  EXPECT_EQ(fetches(), 0u);
}

// The preflight exits with 2, yet the setup still runs with the quota flags, so this status takes
// the quota-limit path rather than ending the command.
TEST_F(SetupCmd, QuotaLimitedPreflightAsksAndTheSetupStillRuns) {
  setInteractive(true);
  serveScript("aws", "skyherd-csp-preflight", 2);
  serveScript("aws", "skyherd-csp-setup", 0, "echo '{}' > skhd-passport.json\n");
  feed(lines({"Yes", "Yes"}));  // do the pre-flight check; ask for more quota
  ASSERT_FALSE(
      run(with({"setup", "-p", "aws", "--project", "My Project", "--account-id", "1", "--run"}, preflightFlags)));
  EXPECT_EQ(ranWith("skyherd-csp-preflight"),
            lines({"--instance-type", "r5.large", "--endpoint", "public", "--cluster-architecture", "eha",
                   "--activate-region", "--onboard", "1", "us-east-1"}));
  std::string setup = ranWith("skyherd-csp-setup");
  EXPECT_TRUE(setup.ends_with(lines({"--account", "1", "--increase-quotas", "--region", "us-east-1"}))) << setup;
  EXPECT_TRUE(exists("skhd-passport.json"));
  EXPECT_EQ(err.str(),
            "This command requires  aws CLI and Jq json parser available in your current working environment.\n\n"
            "All entities created on your cloud provider are stored here " +
                dir +
                "/skhd-passport.json .\nPlease review it, then use following command to connect your cloud "
                "provider to Skyherd:\nskyherd cloud-provider connect --provider aws --passport " +
                dir + "/skhd-passport.json --project 'My Project'\n");
}

// Service text with controls (here the project's id and name) reaches the printed command lines
// visibly, in the $'...' form that gives bash the same value.
TEST_F(SetupCmd, ControlsFromTheServiceArePrintedVisibly) {
  // This replaces the fixture's projects response with one whose id and name hold control
  // characters.
  on("GET", "/projects",
     R"({"data": [{"projectId": "prj_x\u001b[2J", "projectName": "Odd\u0007", "cloudProviders": []}]})");
  serveScript("aws", "skyherd-csp-setup", 0, "echo '{}' > skhd-passport.json\n");
  ASSERT_FALSE(run({"setup", "-p", "aws", "--project", "Odd\x07", "--account-id", "1", "-S"}));
  std::string text = err.str();
  EXPECT_NE(text.find("\n2. ./skyherd-csp-setup --external-id $'x\\x1b[2J' --role-name-suffix $'role-prj_x\\x1b[2J-"),
            std::string::npos)
      << text;
  // The captured stderr is cleared so the second run's output is checked on its own. The second
  // run adds -R, so the connect command is printed.
  err.str("");
  newTree();
  ASSERT_FALSE(run({"setup", "-p", "aws", "--project", "Odd\x07", "--account-id", "1", "-S", "-R"}));
  EXPECT_TRUE(err.str().ends_with("/skhd-passport.json --project $'Odd\\x07'\n")) << err.str();
}

// Exit status 1 does not take the quota-limit path, so the failed preflight ends the command and
// the setup script never runs.
TEST_F(SetupCmd, AFailedPreflightStopsBeforeTheSetup) {
  serveScript("gcp", "skyherd-csp-preflight", 1);
  serveScript("gcp", "skyherd-csp-setup");
  auto err = run(with({"setup", "-p", "gcp", "--project", "Other", "--gcp-project-id", "g", "-R"},
                      {"-r", "us-central1", "--instance-type", "n2-standard-4", "-A", "ha", "-n", "public"}));
  EXPECT_EQ(err.message(), "exit status 1");
  EXPECT_EQ(ranWith("skyherd-csp-setup"), "");
}

// Only the tools line is printed: the passport written by the failing script is removed and no
// connect command follows.
TEST_F(SetupCmd, AFailedSetupRemovesThePassport) {
  serveScript("azure", "skyherd-csp-setup", 1, "echo '{}' > skhd-passport.json\n");
  auto err = run({"setup", "-p", "azure", "--project", "Other", "--subscription-id", "s", "-S", "-R"});
  EXPECT_EQ(err.message(), "exit status 1");
  EXPECT_FALSE(exists("skhd-passport.json"));
  EXPECT_EQ(this->err.str(),
            "This command requires  azure CLI and Jq json parser available in your current working environment.\n");
}

// Every catalogue list has one entry, so each "1" picks it. The catalogue's "vxdm" reaches the
// preflight line as "eha", and the final "No" leaves the scripts saved rather than run.
TEST_F(SetupCmd, CatalogueSelectionsFillThePreflightParameters) {
  setInteractive(true);
  on("GET", "/projects/plain/cluster-architectures",
     R"({"data": [{"clusterArchitectureId": "vxdm", "clusterArchitectureName": "distributed", "enabled": true}]})");
  on("GET", "/projects/plain/cloud-providers/aws/regions",
     R"({"data": [{"regionId": "eu-west-1", "regionName": "EU"}]})");
  on("GET", "/projects/plain/cloud-providers/aws/regions/eu-west-1/instance-types",
     R"({"data": [{"instanceTypeId": "i", "instanceTypeName": "m5.large", "cpu": 2, "ram": 8}]})");
  serveScript("aws", "skyherd-csp-preflight");
  serveScript("aws", "skyherd-csp-setup");
  // provider, project, account id, pre-flight check, architecture, region, instance type,
  // networking, run
  feed(lines({"aws", "Other", "42", "Yes", "1", "1", "1", "Private", "No"}));
  ASSERT_FALSE(run({"setup"}));
  EXPECT_NE(err.str().find("2. ./skyherd-csp-preflight --instance-type m5.large --endpoint private "
                           "--cluster-architecture eha --activate-region --onboard 42 eu-west-1\n"),
            std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
