/*
 * Tests the root command. One test checks that the faraway-replica help lists the group's own
 * commands before the shared cluster ones. The other checks when the pre-run hook passes or fails
 * the credential check and when it offers the upgrade.
 */
#include "cmd/root/root.hpp"

#include <algorithm>
#include <sstream>

#include "support/command_fixture.hpp"

namespace skyherd::cmd::root {
namespace {

class RootCommand : public testing::CommandTest {};

TEST_F(RootCommand, TheReplicaGroupHoldsItsOwnCommandsThenTheSharedOnes) {
  build(CreateRootCmd);
  ASSERT_FALSE(run({"skyherd", "faraway-replica", "--help"}));
  auto text = out.str();
  std::vector<size_t> at;
  // Each name is searched with its leading newline and indentation, so "show" cannot match inside
  // "show-connected". Sorted positions then prove that the listing order matches.
  for (const char* word :
       {"\n  create ", "\n  show-connected ", "\n  promote ", "\n  restore ", "\n  update ", "\n  show "})
    at.push_back(text.find(word));
  for (auto pos : at) EXPECT_NE(pos, std::string::npos) << text;
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
}

TEST_F(RootCommand, PreRunChecksTheCredentialFileAndOffersTheUpgrade) {
  struct Case {
    std::string path;  // the command's path below the root
    bool fileFails;
    std::string error;
    int offers;
  } cases[] = {
      {"tag show", false, "", 1},
      {"tag show", true, "the perm of \"f\" must be \"384\"", 0},
      {"upgrade", false, "", 0},
      {"config get", false, "", 0},
      {"__complete", true, "", 0},
  };
  // Each case builds a fresh parent chain from its path, so the hook sees the last word as the
  // name and the full path above it. "__complete" expects no error even with a failing file,
  // because completion returns before the check.
  for (const auto& c : cases) {
    int offers = 0;
    // The counter and both hooks are replaced on every case, so no offer counted in one case
    // carries over into the next.
    ctx->upgradePrompt = [&offers](cli::Command&) { ++offers; };
    ctx->credentials.checkFile = [&c]() -> errors::Error {
      if (c.fileFails) return errors::New("the perm of \"f\" must be \"384\"");
      return {};
    };
    cli::Command top("skyherd", "root");
    cli::Command* cmd = &top;
    std::istringstream words(c.path);
    for (std::string word; words >> word;) cmd = cmd->AddCommand(std::make_unique<cli::Command>(word, ""));
    auto err = rootPreRun(*ctx, *cmd);
    EXPECT_EQ(err ? err.message() : "", c.error) << c.path;
    EXPECT_EQ(offers, c.offers) << c.path;
  }
}

}  // namespace
}  // namespace skyherd::cmd::root
