#pragma once
// The vxdm command group: distributed clusters made of data groups and witness groups.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::vxdm {

std::unique_ptr<cli::Command> VXDMCmd(context::Context& ctx);

// The sub-commands, in the order the group adds them.
std::unique_ptr<cli::Command> CreateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> UpdateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx);
std::unique_ptr<cli::Command> RestoreCmd(context::Context& ctx);
std::unique_ptr<cli::Command> PauseCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ResumeCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowCmd(context::Context& ctx);
std::unique_ptr<cli::Command> AddGroupCmd(context::Context& ctx);
std::unique_ptr<cli::Command> DeleteGroupCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowGroupMonitoringURLsCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowGroupConnectionCmd(context::Context& ctx);

}  // namespace skyherd::cmd::vxdm
