#pragma once
// The `credential` command group: create, delete, reset, show and import-access-key.
#include <memory>

#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::credential {

std::unique_ptr<cli::Command> CredentialCmd(context::Context& ctx);

std::unique_ptr<cli::Command> CreateCredCmd(context::Context& ctx);
std::unique_ptr<cli::Command> DeleteCredCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ResetCredCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ShowCredCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ImportAccessKeyCmd(context::Context& ctx);

}  // namespace skyherd::cmd::credential
