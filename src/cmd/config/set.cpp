/*
 * Defines `config set`, which takes a key and a value, asks for whichever is missing, stores the
 * pair through the context's settings and confirms the change on the command's ErrOrStderr stream.
 */
#include <ostream>

#include "cmd/config/config.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;

std::unique_ptr<cli::Command> SetCmd(context::Context& ctx) {
  auto cmd =
      std::make_unique<cli::Command>("set <key> <value>", "Update configuration with a value for the given property");
  cmd->Long = "Update configuration with a value for the given property\n\n";
  cmd->Example = fmt::Sprintf("$ %[1]s config set output_mode json", definitions::ModuleName);
  cmd->Args = cmdutil::ExactArgs(ctx, 2);
  cmd->ValidArgs = Keys();
  cmd->DisableFlagsInUseLine = true;
  cmd->RunE = [&ctx](cli::Command& self, const cli::Args& args) -> errors::Error {
    // Missing arguments become empty strings. For example, args {"output_mode"} yield key
    // "output_mode" with value "".
    std::string key = args.empty() ? "" : args[0];
    std::string value = args.size() == 2 ? args[1] : "";
    // An empty value behind the pointer makes promptForKeyValue add the value question, whose
    // answer is written back into `value`.
    if (auto err = promptForKeyValue(ctx, key, &value)) return err;
    if (auto err = ctx.settings.Set(key, value)) return err;
    // %q prints the value quoted, as in `output_mode now set to "json".`
    self.ErrOrStderr() << fmt::Sprintf("%v now set to %q.\n", key, value);
    return {};
  };
  ctx.UseFlags(*cmd, {context::ApplyFlag::FlagInteractive});
  return cmd;
}

}  // namespace skyherd::cmd::config
