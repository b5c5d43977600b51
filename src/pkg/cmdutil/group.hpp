#pragma once
// A command that only groups sub-commands.
#include <memory>
#include <string>

#include "platform/cli/command.hpp"

namespace skyherd::cmdutil {

inline std::unique_ptr<cli::Command> NewGroup(std::string name, std::string shortText, std::string longText) {
  auto cmd = std::make_unique<cli::Command>(std::move(name), std::move(shortText));
  cmd->Long = std::move(longText);
  return cmd;
}

}  // namespace skyherd::cmdutil
