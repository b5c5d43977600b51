/*
 * Defines the `config get` command, which takes one key, asks for it through promptForKeyValue
 * when it is absent, reads its value from the context's settings and prints it. The lambda
 * captures the context by reference, so the context must outlive the returned command.
 */
#include <ostream>

#include "cmd/config/config.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;

std::unique_ptr<cli::Command> GetCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("get <key>", "Print the value of a given configuration property");
  cmd->Long = "Print the value of a given configuration property\n\n";
  cmd->Example = fmt::Sprintf("$ %[1]s config set output_mode json\n$ %[1]s config get output_mode\njson\n",
                              definitions::ModuleName);
  cmd->Args = cmdutil::ExactArgs(ctx, 1);
  // Keys() supplies the completion candidates for the single argument.
  cmd->ValidArgs = Keys();
  cmd->RunE = [&ctx](cli::Command& self, const cli::Args& args) -> errors::Error {
    // With no argument the key stays empty, and promptForKeyValue then offers a choice among
    // Keys().
    std::string key = args.size() == 1 ? args.front() : "";
    // A null value pointer means only the key can be asked for, never a value.
    if (auto err = promptForKeyValue(ctx, key, nullptr)) return err;
    std::string value;
    if (auto err = ctx.settings.Get(key, value)) return err;
    // The value is written to the command's ErrOrStderr stream, wrapped in fmt::Printable.
    self.ErrOrStderr() << fmt::Printable(value) << '\n';
    return {};
  };
  ctx.UseFlags(*cmd, {context::ApplyFlag::FlagInteractive});
  return cmd;
}

}  // namespace skyherd::cmd::config
