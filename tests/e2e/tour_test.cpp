// The newcomer's tour (scripts/tour, which scripts/try runs after building) against the
// stand-in service, with the built programs: every step succeeds, the stand-in's state shows
// through the steps, and the user's own settings and service variables are left alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

// The part of `text` from the line of the command `command` up to the next command line.
std::string stepOutput(const std::string& text, const std::string& command, size_t from = 0) {
  size_t at = text.find("\n$ skyherd " + command + "\n", from);
  if (at == std::string::npos) return {};
  at = text.find('\n', at + 1) + 1;
  size_t end = text.find("\n$ skyherd ", at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(TourE2E, RunsAgainstTheStandInAndLeavesTheUsersSettingsAlone) {
  TempFolder user;  // the user's own application data and home
  // The tour runs as a reader would see it (the messages on standard error among the rest), with
  // the user's variables that would send the program elsewhere: to a port nothing listens on,
  // should the tour not clear them.
  auto r = RunSkyherd({"-c", "exec \"$0\" \"$@\" 2>&1", std::string(SKYHERD_SOURCE_DIR) + "/scripts/tour",
                       SKYHERD_BINARY, SKYHERD_STANDIN_BINARY},
                      {.env = {{"APPDATA", user.path()},
                               {"HOME", user.path()},
                               {"SKHD_ACCESS_KEY", "users-own-key"},
                               {"SKHD_ADDRESS", "127.0.0.1"},
                               {"SKHD_PORT", "1"},
                               {"https_proxy", "http://127.0.0.1:1"},
                               {"ALL_PROXY", "http://127.0.0.1:1"}},
                       .binary = "/bin/bash"});
  std::string all = "\n" + r.out;
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(user.path()));

  std::smatch m;
  ASSERT_TRUE(std::regex_search(all, m,
                                std::regex("\\$ skyherd credential import-access-key --name tour "
                                           "--access-key tour-access-key --address 127\\.0\\.0\\.1 --port "
                                           "([0-9]+)\n")))
      << all;
  EXPECT_NE(stepOutput(all, "project show").find("│ prj_tour   │ tour "), std::string::npos) << all;
  EXPECT_NE(stepOutput(all, "cloud-provider show").find("Azure (Your Cloud Account)"), std::string::npos) << all;

  ASSERT_TRUE(std::regex_search(all, m, std::regex("\nCluster ID is \"(p-[0-9a-v]{20})\"\n"))) << all;
  const std::string id = m[1];
  // Each step's output, in the tour's order: what it must show and what it must not.
  struct Step {
    std::string command, shows, hides;
  } steps[] = {
      {"cluster show", id + " │ skyherd_cluster │ Azure", ""},
      {"cluster show --id " + id + " --output json", "\"clusterId\": \"" + id + "\"", ""},
      {"cluster pause --id " + id + " --yes", "Pause Cluster operation succeeded, \"" + id + "\"", ""},
      {"cluster show --id " + id, "│ Paused │", "Healthy"},
      {"cluster delete --id " + id + " --yes", "Delete Cluster operation succeeded, \"" + id + "\"", ""},
      {"cluster show", "No \"Clusters\" to show.", id},
  };
  size_t at = all.find("\n$ skyherd cluster create ");
  ASSERT_NE(at, std::string::npos) << all;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    std::string out = stepOutput(all, s.command, at);
    EXPECT_NE(out.find(s.shows), std::string::npos) << out;
    if (!s.hides.empty()) {
      EXPECT_EQ(out.find(s.hides), std::string::npos) << out;
    }
    at = all.find("\n$ skyherd " + s.command + "\n", at) + 1;
  }
}

}  // namespace
}  // namespace skyherd::testing
