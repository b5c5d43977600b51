#pragma once
// The command context: the one object every command constructor receives. It owns the standard
// flag groups (--output, --yes, --credential, --project, --interactive), the output and
// confirmation controllers, and the door to the outside (streams, request context, API client).
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "generated/apiv3/client.hpp"
#include "pkg/context/render.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::context {

// Codes of the standard flag groups that UseFlags applies.
enum class ApplyFlag { OutputFormat = 1, ConfirmPrompt = 2, Credential = 3, FlagProject = 4, FlagInteractive = 5 };

// The key under which the request context carries the access-key variable's name.
inline constexpr apiv3::CtxValueKey CtxAccessKeyEnv{"ctxAccessKeyEnv"};

class Context;
using OptionFunc = std::function<void(Context&)>;

// Output controller: the renderers, the writer and the output mode.
struct OutputCtrl {
  Renderers renderers;
  std::ostream* out = nullptr;
  std::string output;  // bound to --output
};

// Confirmation controller: the plain question and the --yes switch.
struct ConfirmCtrl {
  std::function<bool(std::string_view message)> ConfirmFunc;
  bool yes = false;  // bound to --yes
};

// Standard streams and whether they are terminals.
struct Streams {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  bool inIsTerminal = false;
  bool outIsTerminal = false;
};

class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  apiv3::RequestContext StdCtx;
  std::ostream* Out = nullptr;
  Streams streams;

  // ---- output controller
  errors::Error Print(const View& view);
  const value::Value& JSONData(const View& view) const { return context::JSONData(view); }
  const std::string& OutputMode() const { return outputCtrl_.output; }
  OutputCtrl& outputCtrl() { return outputCtrl_; }

  // ---- confirmation controller
  // Yes at once with --yes or when confirm_mode is not "on"; otherwise asks.
  bool Confirm(std::string_view message);
  ConfirmCtrl& confirmCtrl() { return confirmCtrl_; }
  // The plain question on the context's streams: "<message>? [y/N]: ", yes only for "y"/"Y".
  bool AskConfirm(std::string_view message);

  // ---- credential and project controllers: their flags and pre-run steps
  const std::string& CredentialName() const { return credName_; }
  const std::string& ProjectName() const { return projectName_; }
  void SetProjectName(std::string name) { projectName_ = std::move(name); }
  std::string FlagProjectLong() const { return "project"; }

  // Adds the flag groups of `codes` to the command, in order.
  void UseFlags(cli::Command& cmd, std::initializer_list<ApplyFlag> codes);

  // Hooks that the service-access layer installs: the credential check placed before a
  // command's own pre-run function, and the project fetch and check placed after it.
  cli::RunFuncE credentialCheck;
  cli::RunFuncE projectFetch;
  cli::RunFuncE projectCheck;
  // The periodic upgrade offer of the root pre-run hook; it may end the process.
  std::function<void(cli::Command&)> upgradePrompt;
  // Live completion sources for --credential and --project.
  std::function<std::vector<std::string>()> credentialNames;
  std::function<std::vector<std::string>()> projectNames;

 private:
  friend std::unique_ptr<Context> NewContext(std::initializer_list<OptionFunc> options);
  void applyOutputFlag(cli::Command& cmd);
  void applyConfirmFlag(cli::Command& cmd);
  void applyCredentialFlag(cli::Command& cmd);
  void applyProjectFlag(cli::Command& cmd);
  void applyInteractiveFlag(cli::Command& cmd);

  OutputCtrl outputCtrl_;
  ConfirmCtrl confirmCtrl_;
  std::string defaultOutput_;                  // output_mode when the context was built
  std::optional<std::string> defaultProject_;  // context_project, read on first use
  std::string credName_;     // bound to --credential
  std::string projectName_;  // bound to --project
};

// Builds the context: output mode from output_mode, the plain confirmation question, standard
// streams, then every option in the order given.
// The context is built once per process; constructors keep references to it.
std::unique_ptr<Context> NewContext(std::initializer_list<OptionFunc> options = {});
// Puts `value` under `key` into the request context.
OptionFunc WithContextKeyValue(apiv3::CtxValueKey key, std::string value);
// Replaces the standard streams (tests).
OptionFunc WithStreams(Streams streams);

}  // namespace skyherd::context
