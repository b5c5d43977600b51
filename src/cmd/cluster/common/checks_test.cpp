/*
 * Table-driven tests of both pre-run checks. Each case sets interactive mode through stubbed
 * settings and parses its arguments into a new command carrying the cluster and window flags. It
 * then compares the check's error message exactly with the expected text, where an empty text
 * means the check passed. Every failure must also be a cmdutil::FlagError, which is what gives the
 * message-then-usage output.
 */
#include "cmd/cluster/common/checks.hpp"

#include <gtest/gtest.h>

#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

// Interactive mode decided by a stubbed "interactive_mode" key of the context's settings.
class ChecksTest : public ::testing::Test {
 protected:
  // The stub answers every key without error. Only "interactive_mode" gets "on" or "off"; every
  // other key reads as empty text.
  void setInteractive(bool on) {
    ctx->settings.store.get = [on](std::string_view key, std::string& out) {
      out = key == "interactive_mode" ? (on ? "on" : "off") : "";
      return errors::Error{};
    };
  }
  // A command like `update`, with the cluster and maintenance-window flags, parsed from args.
  cli::Command& command(std::vector<std::string> args) {
    // A new command per call keeps changed marks from carrying over between cases. It is named
    // "delete" because the required-flag message quotes the command name, as required() expects.
    cmd_ = std::make_unique<cli::Command>("delete", "");
    for (const char* f :
         {"id", "name", "provider", "region", "maintenance-window-start-day", "maintenance-window-start-time"})
      cmd_->Flags().StringVar(nullptr, f, "", "", "");
    cmd_->Flags().BoolVar(nullptr, "maintenance-window", "", false, "");
    // Argument parsing must succeed, so a case with malformed arguments fails here and not in the
    // check.
    EXPECT_FALSE(cmd_->Flags().Parse(args));
    return *cmd_;
  }
  std::unique_ptr<context::Context> ctx = context::NewContext();
  std::unique_ptr<cli::Command> cmd_;
};

TEST_F(ChecksTest, GetClusterFlags) {
  // The double space is part of the expected message.
  const std::string exclusive =
      "[id] and  [name provider region] are mutually exclusive flag set, they can not be set at the same time";
  auto required = [](const std::string& names) {
    return "required flag(s) \"" + names +
           "\" needs to be specified, if you want to use \"delete\" interactively, please use \"skyherd config "
           "set interactive_mode on\"";
  };
  struct Case {
    std::vector<std::string> args;
    bool interactive;
    // An empty error text means the check is expected to pass. In the required cases, only the
    // flags not already given are named: --name db1 lists id, provider and region.
    std::string error;
  } cases[] = {
      {{"--id", "X", "--name", "Y"}, false, exclusive},
      {{"--id", "X", "--region", "r"}, true, exclusive},
      {{"--name", "db1"}, false, required("id\", \"provider\", \"region")},
      {{"--name", "db1"}, true, ""},
      {{}, false, required("id\", \"name\", \"provider\", \"region")},
      {{}, true, ""},
      {{"--name", "db1", "--provider", "aws", "--region", "us-east-1"}, false, ""},
      {{"--name", "db1", "--provider", "aws", "--region", "us-east-1"}, true, ""},
      {{"--id", "X"}, false, ""},
      // an empty --id is no --id
      {{"--id", ""}, false, required("id\", \"name\", \"provider\", \"region")},
      {{"--id=", "--name", "db1", "--provider", "aws", "--region", "us-east-1"}, false, ""},
  };
  for (const auto& c : cases) {
    setInteractive(c.interactive);
    auto err = CheckGetClusterFlag(*ctx)(command(c.args), {});
    // The arguments and the interactive flag are printed with a failure so the failing case can be
    // found in the table.
    EXPECT_EQ(err.message(), c.error) << ::testing::PrintToString(c.args) << c.interactive;
    if (err) {
      EXPECT_TRUE(err.is<cmdutil::FlagError>());
    }
  }
}

TEST_F(ChecksTest, MaintenanceWindowFlags) {
  const std::string rule =
      "At least one of these conditions must be met to update maintenance window:\n"
      "1. Only maintenance-window flag is set and is set to false\n"
      "2. Maintenance-window flag is set to true, maintenance-window-start-day and maintenance-window-start-time "
      "flags are set";
  const std::string day = "--maintenance-window-start-day=monday", time = "--maintenance-window-start-time=02:00";
  struct Case {
    std::vector<std::string> args;
    // A failing case must return exactly the rule text. A bare --maintenance-window counts as
    // true, and day and time without it fail.
    bool fails;
  } cases[] = {
      {{}, false},
      {{day}, true},
      {{day, time}, true},
      {{"--maintenance-window=false"}, false},
      {{"--maintenance-window=false", day, time}, true},
      {{"--maintenance-window=false", time}, true},
      {{"--maintenance-window", day, time}, false},
      {{"--maintenance-window=true", day, time}, false},
      {{"--maintenance-window=true"}, true},
      {{"--maintenance-window", day}, true},
  };
  // Every window case runs with interactive mode off.
  setInteractive(false);
  for (const auto& c : cases) {
    auto err = CheckMaintenanceWindowFlags(command(c.args), {});
    EXPECT_EQ(err.message(), c.fails ? rule : "") << ::testing::PrintToString(c.args);
    if (err) {
      EXPECT_TRUE(err.is<cmdutil::FlagError>());
    }
  }
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
