// Cloud-account onboarding end to end: the published setup and pre-flight scripts run with fake
// cloud command-line tools, the passport file they leave is registered by the built program
// against the fake service, and the program's own refusals end it with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/testing.hpp"
#include "fake/fake_service.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

// The published scripts are run in place from the source tree, read through a path made from the
// build's SKYHERD_SOURCE_DIR.
const std::string kScripts = std::string(SKYHERD_SOURCE_DIR) + "/scripts/cloud";

// A fake `aws` command: records every call in calls.log and answers the calls the scripts make.
constexpr const char* kFakeAws = R"(#!/bin/bash
dir=$(dirname "$0")
echo "aws $*" >> "$dir/calls.log"
case "$1 $2" in
  "sts get-caller-identity") echo '{"Account":"123456789012","Arn":"arn:aws:iam::123456789012:user/me"}' ;;
  "iam get-role") [ -e "$dir/role" ] || exit 254
                  echo '{"Role":{"Arn":"arn:aws:iam::123456789012:role/'"$4"'"}}' ;;
  "iam create-role") touch "$dir/role"; echo '{}' ;;
  "iam create-policy") echo '{"Policy":{"Arn":"arn:aws:iam::123456789012:policy/'"$4"'"}}' ;;
  "ec2 describe-regions") echo '{"Regions":[{}]}' ;;
  "ec2 describe-instance-type-offerings") echo '{"InstanceTypeOfferings":[{}]}' ;;
  "ec2 describe-instance-types") echo '{"InstanceTypes":[{"VCpuInfo":{"DefaultVCpus":16}}]}' ;;
  "ec2 describe-instances") echo '{"Reservations":[]}' ;;
  "service-quotas get-service-quota") echo '{"Quota":{"Value":32}}' ;;
esac
)";

// A fake `az` command for the service principal of the Azure setup.
constexpr const char* kFakeAz = R"(#!/bin/bash
dir=$(dirname "$0")
echo "az $*" >> "$dir/calls.log"
case "$1 $2" in
  "ad sp") echo '{"appId":"app-1","password":"s3cret-value","tenant":"tenant-1"}' ;;
esac
)";

// Each test gets a fresh fake service and three empty folders: home for the program's settings,
// bin for the fake cloud tools and their calls.log, and work, where the scripts run and leave the
// passport.
class CloudOnboardingE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::TrustTestCA();
    // The only project is named "A" with id prj_1, so `--project A` must resolve to prj_1 in the
    // registration path.
    svc.On("GET", "/api/v3/projects",
           fake::Json(200, R"({"data":[{"projectId":"prj_1","projectName":"A","cloudProviders":[],)"
                           R"("clusterCount":0,"userCount":1}]})"));
    // The wildcard answers the register call of any provider, so one response serves both the aws
    // and the azure test.
    svc.On("POST", "/api/v3/projects/prj_1/cloud-providers/*", fake::Json(200, R"({"status":"ok"})"));
    tool("aws", kFakeAws);
    tool("az", kFakeAz);
  }
  // Writes the script with mode 0755 so it can be run; bin comes first on PATH, so the scripts
  // reach these fakes and not any installed tool.
  void tool(const std::string& name, const std::string& text) {
    core::testing::writeFile(bin.path() + "/" + name, text, 0755);
  }
  // APPDATA points at the per-test home, so a `config set` in one test stays in that test; address
  // and port point at the fake service, and the access key comes from the environment.
  std::map<std::string, std::string> env() const {
    return {{"APPDATA", home.path()},
            {"PATH", bin.path() + ":/usr/bin:/bin"},
            {"SKHD_ACCESS_KEY", "env-key"},
            {"SKHD_ADDRESS", "127.0.0.1"},
            {"SKHD_PORT", std::to_string(svc.Port())}};
  }
  RunResult skyherd(const std::vector<std::string>& args, const std::string& input = "") {
    // `input` goes to the program's standard input; only the azure test uses it, to answer the
    // confirmation.
    return RunSkyherd(args, {.env = env(), .input = input});
  }
  // Runs a published script in the working folder, as `bash -s -- args` does: for bash -c, $0 is
  // the folder and $1 the script; the rest are the script's arguments.
  RunResult script(const std::string& path, const std::vector<std::string>& args) {
    // The script reaches bash on standard input through `< "$s"`, so its own arguments start at $1
    // as when piped; the `cd` makes the passport land in work.
    std::vector<std::string> argv = {"-c", "cd \"$0\" && s=\"$1\" && shift && exec bash -s -- \"$@\" < \"$s\"",
                                     work.path(), kScripts + "/" + path};
    argv.insert(argv.end(), args.begin(), args.end());
    // Same environment as the program, so the script finds the fake tools on PATH; only the binary
    // becomes /bin/bash.
    return RunSkyherd(argv, {.env = env(), .binary = "/bin/bash"});
  }
  // Both fake tools append to this one log, so it holds every aws and az call in order.
  std::string calls() const { return core::testing::readFile(bin.path() + "/calls.log"); }
  // Only POSTs count, since the project lookup also leaves GETs in the record.
  std::vector<fake::RecordedRequest> registrations() const {
    std::vector<fake::RecordedRequest> out;
    for (const auto& r : svc.Requests())
      if (r.method == "POST") out.push_back(r);
    return out;
  }

  fake::Service svc;
  TempFolder home, bin, work;
};

TEST_F(CloudOnboardingE2E, AwsSetupLeavesThePassportThatConnectRegisters) {
  // The fake `iam get-role` exits 254 until `create-role` has touched the role marker, so the
  // script sees no role and must create one.
  auto r = script("aws/skyherd-csp-setup",
                  {"--external-id", "abc", "--role-name-suffix", "role-prj_1-100", "--policy-name-suffix",
                   "policy-prj_1-100", "--skyherd-account", "999", "--account", "123456789012"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = calls();
  EXPECT_NE(log.find("aws iam create-role --role-name skyherd-role-prj_1-100"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("sts:ExternalId":"abc")"), std::string::npos) << log;
  EXPECT_NE(log.find("arn:aws:iam::999:root"), std::string::npos) << log;
  std::string passport = work.path() + "/skhd-passport.json";
  // Masking with 077 keeps the group and other permission bits; zero means only the owner has any
  // access.
  struct stat st {};
  ASSERT_EQ(::stat(passport.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // readable by its owner only

  // `--yes` skips the confirmation, so no input is needed.
  r = skyherd({"cloud-provider", "connect", "--provider", "aws", "--project", "A", "--passport", passport, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Connected to the cloud provider aws\n");
  auto sent = registrations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/api/v3/projects/prj_1/cloud-providers/aws/register");
  // The roleArn comes from the fake get-role answer, which puts its fourth argument, the role
  // name, after `role/`.
  EXPECT_EQ(sent[0].body, R"({"externalId":"abc","roleArn":"arn:aws:iam::123456789012:role/skyherd-role-prj_1-100"})"
                          "\n");
}

TEST_F(CloudOnboardingE2E, AzureCredentialsGoOnlyIntoTheRegistration) {
  auto r = script("azure/skyherd-csp-setup", {"--subscription", "sub-1", "--display-name", "skyherd-spn-prj_1-100"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The secret from the fake `az ad sp` answer must not be printed by the script.
  EXPECT_EQ(r.out.find("s3cret-value"), std::string::npos) << r.out;
  r = skyherd(
      {"cloud-provider", "connect", "-p", "azure", "--project", "A", "--passport", work.path() + "/skhd-passport.json"},
      "y\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The answer comes from standard input and is not part of out, so the report follows the prompt
  // on the same line.
  EXPECT_EQ(r.out, "Confirm to connect to azure? [y/N]: Connected to the cloud provider azure\n");
  EXPECT_EQ((r.out + r.err).find("s3cret-value"), std::string::npos);
  auto sent = registrations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body,
            R"({"clientId":"app-1","clientSecret":"s3cret-value","subscriptionId":"sub-1","tenantId":"tenant-1"})"
            "\n");
}

TEST_F(CloudOnboardingE2E, PreflightReportsTooLowQuotasWithStatusTwo) {
  // 3 nodes of 16 vCPUs against a quota of 32.
  auto r = script("aws/skyherd-csp-preflight", {"--instance-type", "r5.4xlarge", "--cluster-architecture", "ha",
                                                "--endpoint", "public", "--onboard", "123456789012", "us-east-1"});
  // Worked number: ha means 3 nodes of the 16 vCPUs the fake reports, 3 × 16 = 48, above the quota
  // of 32, so status 2.
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.out.find("Too low: on-demand vCPUs needs 48, the quota leaves 32"), std::string::npos) << r.out;
  r = script("aws/skyherd-csp-preflight", {"--instance-type", "r5.large", "123456789012", "us-east-1"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The fake identity is always account 123456789012, so asking for 999 ends with status 1.
  r = script("aws/skyherd-csp-preflight", {"999", "us-east-1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("logged in to account 123456789012, not 999"), std::string::npos) << r.err;
}

TEST_F(CloudOnboardingE2E, TheProgramsRefusalsEndWithStatusOne) {
  // With interactive mode off, missing flags are refused instead of asked.
  ASSERT_EQ(skyherd({"config", "set", "interactive_mode", "off"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"preflight", "--provider", "aws", "--region", "eastus", "--account-id", "1"},
       R"(the region "eastus" is invalid for "aws")"},
      {{"setup", "--provider", "aws", "--project", "A", "--account-id", "1", "--skip-preflight=false"},
       "please pass required flags [region(unset) instance-type(unset) cluster-architecture(unset) "
       "networking(unset)]"},
      {{"connect", "--provider", "aws"}, R"(required flag(s) "project", "passport" not set)"},
      {{"update"}, "project is required"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"cloud-provider"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = skyherd(args);
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  // No refusal may reach the registration endpoint.
  EXPECT_TRUE(registrations().empty());
}

}  // namespace
}  // namespace skyherd::testing
