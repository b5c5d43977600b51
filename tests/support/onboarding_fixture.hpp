#pragma once
// The onboarding commands under a bare root, over the common command fixture with its script
// repository and working directory; confirmations are off and no credential check runs.
#include "cmd/cloud_provider/onboarding.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::testing {

class OnboardingTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    useScriptRepository();
    for (const char* name : {"SKHD_CLOUD_UTILITIES_BRANCH", "SKHD_AWS_ACCOUNT"}) ::unsetenv(name);
    props["confirm_mode"] = "off";
    ctx->credentialCheck = nullptr;
    newTree();
  }
  // A fresh command tree (flags as never given), over the same context.
  void newTree() {
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    auto group = std::make_unique<cli::Command>("cloud-provider", "Cloud provider commands");
    group->AddCommand(cmd::cloud_provider::PreflightCSP(*ctx));
    group->AddCommand(cmd::cloud_provider::SetupCSP(*ctx));
    group->AddCommand(cmd::cloud_provider::ConnectCSP(*ctx));
    group->AddCommand(cmd::cloud_provider::UpdateCSP(*ctx));
    root->AddCommand(std::move(group));
  }
  errors::Error run(std::vector<std::string> args) {
    args.insert(args.begin(), "cloud-provider");
    return root->ExecuteC(args).err;
  }
};

}  // namespace skyherd::testing
