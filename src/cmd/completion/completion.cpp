/*
 * Defines the completion command. It takes exactly one shell name, maps it to one of the cli
 * library's script generators and prints that generator's script for the root command's name to
 * the context's output. Its long help is an instruction text in which every %[1]s is replaced by
 * the module name.
 */
#include "cmd/completion/completion.hpp"

#include <ostream>
#include <string>

#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::completion {
namespace {

// %[1]s is an indexed verb, so the single module-name argument fills every occurrence in the text.
constexpr std::string_view kLong = R"TEXT(Generate the autocompletion script for Skyherd CLI. Follow the
instructions below to setup autocompletion for the specified shell.

### bash

Make sure you have `bash-completion` installed, then add the following line to your `~/.bash_profile`:

	eval "$(%[1]s completion bash)"

### zsh

Write the completion script into `/usr/local/share/zsh/site-functions`, a directory of your `$fpath`:

	%[1]s completion zsh > /usr/local/share/zsh/site-functions/_%[1]s

Make sure your `~/.zshrc` holds these lines:

	autoload -U compinit
	compinit -i

### fish

Write the completion script into `~/.config/fish/completions`:

	%[1]s completion fish > ~/.config/fish/completions/%[1]s.fish

### PowerShell

Open your profile script:

	mkdir -Path (Split-Path -Parent $profile) -ErrorAction SilentlyContinue
	notepad $profile

Add the following line to it:

	Invoke-Expression -Command $(%[1]s completion powershell | Out-String)
)TEXT";

using ScriptFunc = std::string (*)(std::string_view program, bool withDescriptions);

// The script generator of a shell name (compared exactly), or null.
ScriptFunc scriptFor(std::string_view shell) {
  // Names are compared case-sensitively, so Bash is refused with the unsupported-shell message.
  if (shell == "bash") return cli::BashCompletion;
  if (shell == "zsh") return cli::ZshCompletion;
  if (shell == "fish") return cli::FishCompletion;
  if (shell == "powershell") return cli::PowerShellCompletion;
  return nullptr;
}

}  // namespace

std::unique_ptr<cli::Command> CompletionCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>(
      "completion {bash|zsh|powershell|fish}",
      "Generates shell completion scripts for the tool, to help users quickly complete commands in "
      "their terminal");
  cmd->Long = fmt::Sprintf(kLong, definitions::ModuleName);
  // This order is the order in which the shell names are offered as completions: bash, zsh,
  // powershell, fish.
  cmd->ValidArgs = {"bash", "zsh", "powershell", "fish"};
  // None or two arguments fail with an argument-count message before RunE runs. Interactive mode
  // does not relax this.
  cmd->Args = cli::ExactArgs(1);
  // This keeps [flags] out of the usage line, so help shows only completion
  // {bash|zsh|powershell|fish}.
  cmd->DisableFlagsInUseLine = true;
  cmd->RunE = [&ctx](cli::Command& self, const cli::Args& args) -> errors::Error {
    // args has exactly one element here because ExactArgs(1) is checked before RunE.
    ScriptFunc script = scriptFor(args.front());
    if (!script) return fmt::Errorf(messages::INVALID_SHELL_TYPE, args.front());
    // The script covers the whole tree: it registers and calls back the root's name.
    *ctx.Out << script(self.Root().Name(), true);
    return cli::FlushOutput(*ctx.Out);
  };
  return cmd;
}

}  // namespace skyherd::cmd::completion
