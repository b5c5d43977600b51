#pragma once
// What delete, pause and resume of the cluster, analytics and vxdm groups share: name one
// cluster, confirm, make one call, report. A command of the family is one descriptor:
//
//   return NewLifecycleCmd(ctx, group, {.use = "pause", .alias = "pc", ..., .call = ...});
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster::common {

struct LifecycleAction {
  std::string use{}, alias{}, shortText{}, longText{};  // alias: none when empty
  std::string exampleFormat{};                          // %[1]v the program name, each %s the group word
  std::string_view confirm{}, succeeded{}, canceled{};
  bool pausedOnly = false;  // the finder offers paused clusters only
  // The call on the cluster's id; `reported` receives the id for the success line.
  std::function<errors::Error(context::Context& ctx, const std::string& id, std::string& reported)> call{};
  // Set where the cluster is named by --id alone (no search, no questions): the pre-run check of
  // --id. Otherwise the cluster is found by the finder of the group's clusters.
  cli::RunFuncE checkIdOnly{};
};

std::unique_ptr<cli::Command> NewLifecycleCmd(context::Context& ctx, const std::string& group, LifecycleAction action);

}  // namespace skyherd::cmd::cluster::common
