#pragma once
// What delete, pause and resume share: find one cluster, confirm, make one call, report.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

struct LifecycleAction {
  std::string use, alias, shortText, longText;
  std::string exampleFormat;  // %[1]v the program name, each %s the group word
  std::string_view confirm, succeeded, canceled;
  bool pausedOnly = false;  // the finder offers paused clusters only
  // The call on the found cluster's id; `reported` receives the id for the success line.
  std::function<errors::Error(context::Context& ctx, const std::string& id, std::string& reported)> call;
};

std::unique_ptr<cli::Command> NewLifecycleCmd(context::Context& ctx, const std::string& group, LifecycleAction action);

}  // namespace skyherd::cmd::cluster
