#pragma once
// The `config` group: shows and changes the client's configuration keys (the commands share
// the namespace of the keys' table in pkg/config).
#include <memory>
#include <string>

#include "pkg/config/config.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::config {

// The group with `set`, `get` and `list`; attaches the live lists of credential and project
// names to the keys that hold such names.
std::unique_ptr<cli::Command> ConfigCmd(context::Context& ctx);

std::unique_ptr<cli::Command> SetCmd(context::Context& ctx);
std::unique_ptr<cli::Command> GetCmd(context::Context& ctx);
std::unique_ptr<cli::Command> ListCmd(context::Context& ctx);

// "Available settings:" and one line per key: description, allowed values and default. Lists
// that only the service can give are not fetched.
std::string configOptionDetails(skyherd::config::Config& settings);

// Asks for the key when it is empty, then for the value when `value` is given and empty,
// whatever the interactive mode. A key not in the table fails at once.
errors::Error promptForKeyValue(context::Context& ctx, std::string& key, std::string* value);

}  // namespace skyherd::cmd::config
