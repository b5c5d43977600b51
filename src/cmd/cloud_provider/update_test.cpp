/*
 * Checks UpdateArgs, ParseARN and SkyherdAwsAccount directly, then the whole update command
 * against served answers. The UpdateArgs cases cover each provider's member reading, ARN
 * splitting, prefix removal and exact error texts. The UpdateCmd fixture serves two projects, the
 * cloud providers of prj_2 and an AWS registration, which single tests override. The command tests
 * cover saving with the how-to message, visible controls, a write failing part-way, running,
 * refusals, a bad registration and prompt skipping.
 */
#include "support/onboarding_fixture.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Parses the JSON text into a generic value. A parse failure is reported with the text, and the
// value is still returned.
value::Value registration(std::string_view json) {
  value::Value v;
  EXPECT_FALSE(json::parse(json, v)) << json;
  return v;
}

TEST(UpdateArgs, ResourceNamesOfTheRegistration) {
  // Each case gives a provider, a JSON answer, the expected args and the expected error message.
  // An error case expects args to stay empty.
  struct Case {
    std::string provider, answer;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"aws",
       R"({"externalId": "ext", "roleArn": "arn:aws:iam::123456789012:role/skyherd-abc"})",
       {"--external-id", "ext", "--role-name-suffix", "abc", "--policy-name-suffix", "policy-77", "--skyherd-account",
        "999", "--account", "123456789012"},
       ""},
      {"aws",
       R"({"externalId": "e", "roleArn": "arn:aws:iam::1:role/custom"})",
       {"--external-id", "e", "--role-name-suffix", "custom", "--policy-name-suffix", "policy-77", "--skyherd-account",
        "999", "--account", "1"},
       ""},
      {"aws",
       R"({"externalId": "e", "roleArn": "arn:aws:iam::1:role/skyherd-x/y"})",
       {"--external-id", "e", "--role-name-suffix", "x", "--policy-name-suffix", "policy-77", "--skyherd-account",
        "999", "--account", "1"},
       ""},
      {"aws",
       R"({"roleArn": "arn:aws:iam::1:role/r"})",
       {},
       "bad response, 'roleArn' and 'externalId' cannot be empty"},
      {"aws", R"({"externalId": "e", "roleArn": "role/r"})", {}, "arn: invalid prefix"},
      {"aws", R"({"externalId": "e", "roleArn": "arn:aws:iam:1"})", {}, "arn: not enough sections"},
      {"aws",
       R"({"externalId": "e", "roleArn": "arn:aws:iam::1:role"})",
       {},
       R"(bad response, the role ARN "arn:aws:iam::1:role" names no role)"},
      {"gcp",
       R"({"gcpProjectId": "g", "role": "skyherd_r", "serviceAccount": "skyherd-sa"})",
       {"--project", "g", "--sa-name-suffix", "sa", "--role-name-suffix", "r"},
       ""},
      {"gcp",
       R"({"gcpProjectId": "g", "role": "skyherd-r", "serviceAccount": "sa"})",
       {"--project", "g", "--sa-name-suffix", "sa", "--role-name-suffix", "skyherd-r"},
       ""},
      {"gcp", R"({"gcpProjectId": "g", "serviceAccount": "sa"})", {}, R"(bad response, "role" is missing)"},
      {"azure",
       R"({"clientId": "c", "subscriptionId": "s", "tenantId": "t"})",
       {"--subscription", "s", "--tenant", "t", "--id", "c"},
       ""},
      {"azure", R"({"clientId": "c", "subscriptionId": "s"})", {}, R"(bad response, "tenantId" is missing)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    // Every case uses account "999" and epoch 77, hence "--skyherd-account 999" and "policy-77" in
    // the AWS expectations.
    auto err = UpdateArgs(c.provider, registration(c.answer), "999", 77, args);
    EXPECT_EQ(err.message(), c.error) << c.answer;
    EXPECT_EQ(args, c.args) << c.answer;
  }
  std::vector<std::string> args;
  // A number where convert expects a string makes UpdateArgs fail; only the failure is checked,
  // not the message.
  EXPECT_TRUE(
      UpdateArgs("azure", registration(R"({"clientId": 5, "subscriptionId": "s", "tenantId": "t"})"), "", 0, args));
}

TEST(UpdateArgs, ARNSections) {
  ARN arn;
  // Colons after the fifth stay in the resource, and the empty section gives an empty Region.
  ASSERT_FALSE(ParseARN("arn:aws:iam::123:role/a:b/c", arn));
  EXPECT_EQ(arn.Partition, "aws");
  EXPECT_EQ(arn.Service, "iam");
  EXPECT_EQ(arn.Region, "");
  EXPECT_EQ(arn.AccountID, "123");
  EXPECT_EQ(arn.Resource, "role/a:b/c");
}

TEST(UpdateArgs, AwsAccountFromTheEnvironment) {
  // A non-empty value from the getter wins, and an empty one falls back to the built-in account.
  EXPECT_EQ(SkyherdAwsAccount([](const char*) { return std::string("42"); }), "42");
  EXPECT_EQ(SkyherdAwsAccount([](const char*) { return std::string(); }), "310482975736");
}

class UpdateCmd : public testing::OnboardingTest {
 protected:
  // Project "Beta" (prj_2) lists aws as connected, azure as not connected, and hsky:aws as
  // connected but unsupported, which the Refusals cases rely on.
  void SetUp() override {
    OnboardingTest::SetUp();
    on("GET", "/projects", R"({"data": [{"projectId": "prj_1", "projectName": "Alpha", "cloudProviders": []},
                                     {"projectId": "prj_2", "projectName": "Beta", "cloudProviders": []}]})")
        .optional();
    on("GET", "/projects/prj_2/cloud-providers", R"({"data": [
      {"cloudProviderId": "aws", "cloudProviderName": "AWS", "connected": true},
      {"cloudProviderId": "azure", "cloudProviderName": "Azure", "connected": false},
      {"cloudProviderId": "hsky:aws", "cloudProviderName": "Hosted", "connected": true}]})")
        .optional();
    on("GET", "/projects/prj_2/cloud-providers/aws/register",
       R"({"externalId": "ext", "roleArn": "arn:aws:iam::123:role/skyherd-r1"})")
        .optional();
  }
};

TEST_F(UpdateCmd, SavesTheSetupScriptWithTheArgumentsOfTheRegistration) {
  std::string script = serveScript("aws", "skyherd-csp-setup");
  // A file with other content is put there first, to show the save overwrites it.
  core::testing::writeFile(dir + "/skyherd-csp-setup", "old");
  // -p is the short provider flag, and the extra "ignored" argument does not stop the command.
  ASSERT_FALSE(run({"update", "--project", "Beta", "-p", "aws", "ignored"}));
  EXPECT_EQ(fileText("skyherd-csp-setup"), script);
  std::string text = err.str();
  // Only the start and the end of the message are compared, because the policy suffix comes from
  // the current time.
  std::string head = "\nThe \"skyherd-csp-setup\" script has been downloaded to " + dir +
                     ".\nPlease follow two steps to complete csp update:\n1. chmod u+x \"skyherd-csp-setup\"\n"
                     "2. ./skyherd-csp-setup --external-id ext --role-name-suffix r1 --policy-name-suffix policy-";
  EXPECT_EQ(text.rfind(head, 0), 0u) << text;
  EXPECT_TRUE(text.ends_with(" --skyherd-account 310482975736 --account 123\n")) << text;
  // complete stores the chosen project name in the context.
  EXPECT_EQ(ctx->ProjectName(), "Beta");
}

// The registration's values reach the how-to line whole, their controls written visibly in the
// $'...' form that gives bash the same value: none retitles the window or clears the screen.
TEST_F(UpdateCmd, ControlsInTheRegistrationArePrintedVisibly) {
  // Overrides the registration with escape and control characters in the external id, the account
  // and the role.
  on("GET", "/projects/prj_2/cloud-providers/aws/register",
     R"({"externalId": "e\u001b]0;TITLE\u0007\u001b[2J", "roleArn": "arn:aws:iam::12\u00073:role/skyherd-r\u009b1"})");
  serveScript("aws", "skyherd-csp-setup");
  ASSERT_FALSE(run({"update", "--project", "Beta", "-p", "aws"}));
  std::string text = err.str();
  // Controls appear as \x escapes inside $'...' quotes; U+009B shows as its two UTF-8 bytes, c2
  // 9b.
  EXPECT_NE(text.find("\n2. ./skyherd-csp-setup --external-id $'e\\x1b]0;TITLE\\x07\\x1b[2J' --role-name-suffix "
                      "$'r\\xc2\\x9b1' --policy-name-suffix policy-"),
            std::string::npos)
      << text;
  EXPECT_TRUE(text.ends_with(" --skyherd-account 310482975736 --account $'12\\x073'\n")) << text;
  EXPECT_EQ(fmt::Printable(text, fmt::LineFeeds::Keep), text);
}

// A save that fails part-way (here at the file-size limit, as on a full disk) leaves the old
// script as it was and no temporary file beside it.
TEST_F(UpdateCmd, AWriteThatFailsPartWayKeepsTheOldScript) {
  // The served script is over 100000 bytes, far above the 4096-byte limit set below, so the write
  // must fail part-way.
  serveScript("aws", "skyherd-csp-setup", 0, "#" + std::string(100000, '#') + "\n");
  const std::string old = "#!/bin/bash\necho old\n";
  core::testing::writeFile(dir + "/skyherd-csp-setup", old, 0700);
  errors::Error failed;
  {
    // The limit lives only within this block, so the file checks after it run without the limit.
    core::testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    failed = run({"update", "--project", "Beta", "-p", "aws"});
  }
  EXPECT_EQ(failed.message(), "write " + dir + "/skyherd-csp-setup: file too large");
  EXPECT_EQ(fileText("skyherd-csp-setup"), old);
  // The old file keeps its 0700 mode as well as its text.
  EXPECT_EQ(core::testing::modeOf(dir + "/skyherd-csp-setup"), 0700u);
  std::vector<std::string> left;
  // Only the old script may be left in the directory, which shows no temporary file remains.
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"skyherd-csp-setup"});
}

TEST_F(UpdateCmd, RunsTheScript) {
  // The served script exits with status 3, which the command returns as its error.
  serveScript("aws", "skyherd-csp-setup", 3);
  EXPECT_EQ(run({"update", "--project", "Beta", "-p", "aws", "--run"}).message(), "exit status 3");
  EXPECT_TRUE(ranWith("skyherd-csp-setup").starts_with(lines({"--external-id", "ext", "--role-name-suffix", "r1"})));
  // With --run nothing is saved and nothing is written to stderr.
  EXPECT_FALSE(exists("skyherd-csp-setup"));
  EXPECT_EQ(err.str(), "");
}

TEST_F(UpdateCmd, Refusals) {
  // Each case is the argument list after "update" and the exact error it must produce.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "project is required"},
      {{"--project", "beta", "-p", "aws"}, R"(not found the project "beta")"},
      {{"--project", "Beta", "-p", "azure"},
       "azure hasn't been connected to the project \"Beta\". Please use 'skyherd cloud-provider connect' to "
       "connect azure first"},
      {{"--project", "Beta"},
       " hasn't been connected to the project \"Beta\". Please use 'skyherd cloud-provider connect' to connect  "
       "first"},
      {{"--project", "Beta", "-p", "hsky:aws"},
       R"(the cloud provider "hsky:aws" not in available list [aws azure gcp])"},
  };
  for (const auto& c : cases) {
    newTree();
    std::vector<std::string> args = {"update"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args).message(), c.error);
  }
  // No case gets past validate, so no script is ever fetched.
  EXPECT_EQ(fetches(), 0u);
}

TEST_F(UpdateCmd, ABadRegistrationWritesNothing) {
  on("GET", "/projects/prj_2/cloud-providers/aws/register", R"({"roleArn": "arn:aws:iam::123:role/r"})");
  serveScript("aws", "skyherd-csp-setup");
  EXPECT_EQ(run({"update", "--project", "Beta", "-p", "aws"}).message(),
            "bad response, 'roleArn' and 'externalId' cannot be empty");
  // There is one fetch because the script is downloaded before the registration is checked, yet no
  // file is saved.
  EXPECT_EQ(fetches(), 1u);
  EXPECT_FALSE(exists("skyherd-csp-setup"));
}

TEST_F(UpdateCmd, AnExplicitRunFlagSkipsItsQuestion) {
  // Interactive mode, fed answers for the project and provider only. --run=false skips just the
  // run question, so its label never appears and the script is saved.
  setInteractive(true);
  serveScript("aws", "skyherd-csp-setup");
  feed(lines({"Beta", "aws"}));
  ASSERT_FALSE(run({"update", "--run=false"}));
  EXPECT_EQ(out.str().find("Run update automatically"), std::string::npos) << out.str();
  EXPECT_TRUE(exists("skyherd-csp-setup"));
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
