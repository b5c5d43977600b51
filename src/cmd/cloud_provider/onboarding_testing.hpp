#pragma once
// Test fixture of the onboarding commands: the commands under a bare root over the fake API
// client of the shared prompt fixture, an in-memory settings store, a working directory of
// their own, and a script repository on the fake HTTPS service whose scripts are small bash
// scripts that record their arguments and end with a chosen status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cmd/cloud_provider/onboarding.hpp"
#include "cmd/common/testing.hpp"
#include "core/digest.hpp"
#include "core/testing.hpp"
#include "fake/fake_service.hpp"
#include "pkg/config/config.hpp"
#include "pkg/scripts/scripts.hpp"

namespace skyherd::cmd::cloud_provider::testing {

class OnboardingTest : public common::testing::PromptTest {
 protected:
  void SetUp() override {
    PromptTest::SetUp();
    fake::TrustTestCA();
    savedStore_ = config::Store();
    config::Store().get = [this](std::string_view key, std::string& value) {
      auto it = props.find(std::string(key));
      value = it == props.end() ? "" : it->second;
      return errors::Error();
    };
    savedRepo_ = scripts::Scripts();
    scripts::Scripts() = {repo.BaseURL() + "/utilities", {}};
    for (const char* name : {"SKHD_CLOUD_UTILITIES_BRANCH", "SKHD_AWS_ACCOUNT"}) ::unsetenv(name);
    savedCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    dir = std::filesystem::current_path().string();
    ctx->credentialCheck = nullptr;
    setInteractive(false);
    newTree();
  }
  // A fresh command tree (flags as never given), over the same context.
  void newTree() {
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    auto group = std::make_unique<cli::Command>("cloud-provider", "Cloud provider commands");
    group->AddCommand(PreflightCSP(*ctx));
    group->AddCommand(SetupCSP(*ctx));
    group->AddCommand(ConnectCSP(*ctx));
    group->AddCommand(UpdateCSP(*ctx));
    root->AddCommand(std::move(group));
  }
  void TearDown() override {
    std::filesystem::current_path(savedCwd_);
    scripts::Scripts() = savedRepo_;
    config::Store() = savedStore_;
    PromptTest::TearDown();
  }

  void setInteractive(bool on) {
    interactive = on;
    props["interactive_mode"] = on ? "on" : "off";
  }
  errors::Error run(std::vector<std::string> args) {
    args.insert(args.begin(), "cloud-provider");
    return root->ExecuteC(args).err;
  }
  // Serves `provider`/`name` on the main branch: a script that writes its arguments, one a line,
  // to "<name>.args" in the working directory, runs `extra` and ends with `status`.
  std::string serveScript(const std::string& provider, const std::string& name, int status = 0,
                          const std::string& extra = "") {
    std::string body =
        "printf '%s\\n' \"$@\" > '" + dir + "/" + name + ".args'\n" + extra + "exit " + std::to_string(status) + "\n";
    repo.On("GET", "/utilities/main/" + provider + "/" + name, fake::Text(200, "text/plain", body));
    scripts::Scripts().Digests[provider + "/" + name] = core::Sha256Hex(body);
    return body;
  }
  // The arguments a served script was run with, one per line; empty when it did not run.
  std::string ranWith(const std::string& name) const { return fileText(name + ".args"); }
  std::string fileText(const std::string& name) const {
    std::ifstream f(dir + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
  size_t fetches() const { return repo.Requests().size(); }
  std::string lines(std::initializer_list<std::string> words) const {
    std::string text;
    for (const auto& w : words) text += w + "\n";
    return text;
  }

  std::map<std::string, std::string> props{{"confirm_mode", "off"}};
  fake::Service repo;
  core::testing::TempDir work;
  std::string dir;
  std::ostringstream err;
  std::unique_ptr<cli::Command> root;

 private:
  config::StoreAccess savedStore_;
  scripts::ScriptRepository savedRepo_;
  std::filesystem::path savedCwd_;
};

}  // namespace skyherd::cmd::cloud_provider::testing
