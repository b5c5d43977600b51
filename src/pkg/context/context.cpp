/*
 * Builds the command context and attaches its standard flag groups to commands. NewContext wires
 * the default streams, console, clients and controller hooks, runs the caller's options, and only
 * then reads the output mode, so a replaced settings store or stream is the one used. UseFlags
 * binds each flag straight to a field of the context. It also wraps the command's PreRunE so the
 * credential check runs before the command's own step, and the project fetch and check run after
 * it. Those hooks are looked up when the command runs, not when the flag is added.
 */
#include "pkg/context/context.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "core/debug.hpp"
#include "core/exit.hpp"
#include "core/files.hpp"
#include "core/legacy_store.hpp"
#include "definitions/definitions.hpp"
#include "pkg/apiclient/factory.hpp"
#include "pkg/auth/login.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/term/line.hpp"

namespace skyherd::context {
namespace {

// The value behind --interactive: takes any text and only ever switches interactive mode on.
class InteractiveValue : public cli::Value {
 public:
  explicit InteractiveValue(config::InteractiveFlag& flag) : flag_(flag) {}
  errors::Error Set(const std::string&) override {
    // Only Changed is set and the text is dropped, so even --interactive=false switches
    // interactive mode on.
    flag_.Changed = true;
    return {};
  }
  std::string Type() const override { return "bool"; }
  std::string String() const override { return ""; }

 private:
  config::InteractiveFlag& flag_;
};

// Strips leading and trailing whitespace and lowercases, so "  Y  " becomes "y". Each character
// passes as unsigned char because std::isspace and std::tolower are undefined for negative values
// other than EOF.
std::string trimLower(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  // The reverse find stops at the last non-space character and base() points one past it, so only
  // the trailing run is erased; an all-space string is already empty after the first erase.
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Completion of fixed names that never falls back to file names.
cli::CompletionFunc fixedCompletion(std::function<std::vector<std::string>()> names) {
  // The name source is called on every completion request, so candidates are read fresh each time;
  // an empty function gives no candidates, and NoFileComp keeps the shell from offering file names
  // instead.
  return [names = std::move(names)](cli::Command&, const std::vector<std::string>&, std::string_view) {
    cli::Completions c;
    if (names) c.candidates = names();
    c.directive = cli::ShellCompDirective::NoFileComp;
    return c;
  };
}

}  // namespace

std::unique_ptr<Context> NewContext(std::initializer_list<OptionFunc> options) {
  auto ctx = std::make_unique<Context>();
  // The captured pointer is the context object itself, which moving the returned unique_ptr does
  // not relocate, so these functions stay valid as long as the context lives.
  ctx->confirmCtrl_.ConfirmFunc = [c = ctx.get()](std::string_view m) { return c->AskConfirm(m); };
  // Terminal state comes from descriptors 0 and 1; WithStreams replaces the whole set, both flags
  // included.
  ctx->streams = {&std::cin, &std::cout, &std::cerr, isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  ctx->prompts.console = term::Stdio();
  ctx->prompts.interactive = [c = ctx.get()] { return c->settings.InteractiveModeEnabled(); };
  ctx->discoveryClient = auth::DiscoveryClient;
  ctx->downloadClient = http::DefaultClient;
  ctx->upgrader = upgrade::DefaultUpgrade;
  ctx->Log = core::LogLine;
  ctx->login = [c = ctx.get()](const credential::Credential& cred, credential::Credential& out) {
    return auth::ObtainCredential(cred, out, nullptr, c->discoveryClient());
  };
  // operator[] yields an empty record for an unknown name, which has no access key and so goes on
  // to EnsureTokenUnexpired; a record holding an access key is returned untouched.
  ctx->refreshToken = [](const std::string& name) -> errors::Error {
    std::map<std::string, credential::Credential> stored;
    if (auto err = credential::getWithMigration(stored)) return err;
    credential::Credential cred = stored[name];
    if (!cred.AccessKey.empty()) return {};
    return apiclient::EnsureTokenUnexpired(cred);
  };
  // Controllers go in before the options, so an option or a test can still replace any hook.
  ctx->installControllers();
  for (const auto& option : options) option(*ctx);
  // Taken after the options, so a WithStreams option decides where Print writes.
  ctx->Out = ctx->streams.out;
  ctx->outputCtrl_.out = ctx->Out;
  // Flag defaults are read once here: every command of the tree is built at each start.
  ctx->outputCtrl_.output = ctx->defaultOutput_ = ctx->settings.GetOutputMode();
  return ctx;
}

void Context::installControllers() {
  credentials = {
      .names = [](std::vector<std::string>& out) { return credential::GetCredentialNames(out); },
      .exists = [](std::string_view name, bool& out) { return credential::IsExist(name, out); },
      .all = [](std::map<std::string, credential::Credential>& out) { return credential::getWithMigration(out); },
      .set = [](const credential::Credential& cred) { return credential::Set(cred); },
      .remove = [](std::string_view name) { return credential::Delete(name); },
      .forgetLegacyContext = [](std::string_view name) -> errors::Error {
        auto& legacy = core::DefaultLegacyStore();
        // Only an entry naming exactly this credential is deleted; any other entry is left and no
        // error is returned.
        if (legacy.GetContextCredential(definitions::ModuleName) != name) return {};
        return legacy.DeleteContextCredential(definitions::ModuleName);
      },
      .checkFile = []() -> errors::Error {
        const std::string creds = core::CredsConfigFile();
        if (creds.empty()) return errors::New("application config file not set");
        if (!core::CheckPerms(creds, 0600)) return fmt::Errorf("the perm of \"%v\" must be \"%v\"", creds, 384);
        return {};
      },
  };
  credentialCheck = [this](cli::Command& cmd, const cli::Args&) { return CheckCredential(cmd); };
  projectFetch = [this](cli::Command&, const cli::Args&) { return FetchProjects(); };
  projectCheck = [this](cli::Command& cmd, const cli::Args& args) { return Check(cmd, args); };
  // Read when a completion is asked for, never while the tree is built.
  credentialNames = [this] {
    std::vector<std::string> names;
    // On a store error the names are dropped, so completion shows nothing rather than a partial
    // list.
    if (credentials.names(names)) names.clear();
    return names;
  };
  projectNames = [this] {
    // The fetch error is ignored; a failed fetch leaves the list empty and completion offers no
    // project.
    FetchProjects();
    return ProjectNames();
  };
}

OptionFunc WithContextKeyValue(apiv3::CtxValueKey key, std::string value) {
  // Each option layers one more key onto StdCtx, on top of what earlier options added.
  return [key, value = std::move(value)](Context& c) { c.StdCtx = c.StdCtx.WithValue(key, value); };
}

OptionFunc WithStreams(Streams streams) {
  return [streams](Context& c) {
    c.streams = streams;
    c.prompts.console = term::Console{streams.in, streams.out, false, -1};
  };
}

OptionFunc WithSettingsStore(config::StoreAccess store) {
  return [store = std::move(store)](Context& c) { c.settings.store = store; };
}

errors::Error Context::Print(const View& view) {
  // If rendering fails, for example for the mode "csv", nothing more is written. Otherwise a
  // newline follows the rendered text: a JSON body ending "}\n" ends "}\n\n".
  if (auto err = render(view, outputCtrl_.output, outputCtrl_.renderers, *outputCtrl_.out)) return err;
  *outputCtrl_.out << '\n';
  return cli::FlushOutput(*outputCtrl_.out);
}

bool Context::Confirm(std::string_view message) {
  // --yes is checked first; ConfirmFunc is AskConfirm unless replaced through confirmCtrl().
  if (confirmCtrl_.yes || !settings.ConfirmModeEnabled()) return true;
  return confirmCtrl_.ConfirmFunc(message);
}

bool Context::AskConfirm(std::string_view message) {
  // The question may name things of the service (a project, a cluster).
  *streams.out << fmt::Sprintf("%s? [y/N]: ", fmt::Printable(message, fmt::LineFeeds::Keep)) << std::flush;
  std::string line;
  errors::Error err = term::ReadLine(*streams.in, line);  // the end of input leaves what was read
  // Any other read error is ignored and whatever was read is judged.
  if (err.is<term::AnswerTooLongError>()) {
    // Refused: the run ends here, as at an interrupt, with nothing sent; should the exit path
    // return, the answer is no.
    core::ExitFailureFunc(core::ExitGeneralError, err);
    return false;
  }
  // "  Y  " counts as yes; "yes", an empty line and no input at all count as no.
  return trimLower(line) == "y";
}

void Context::UseFlags(cli::Command& cmd, std::initializer_list<ApplyFlag> codes) {
  // Whatever the order of the codes, the pre-run order comes out as credential, the command's own
  // step, fetch, check. The Credential group prepends its step and the FlagProject group appends
  // its steps.
  for (ApplyFlag code : codes) {
    switch (code) {
      case ApplyFlag::OutputFormat:
        applyOutputFlag(cmd);
        break;
      case ApplyFlag::ConfirmPrompt:
        applyConfirmFlag(cmd);
        break;
      case ApplyFlag::Credential:
        applyCredentialFlag(cmd);
        break;
      case ApplyFlag::FlagProject:
        applyProjectFlag(cmd);
        break;
      case ApplyFlag::FlagInteractive:
        applyInteractiveFlag(cmd);
        break;
    }
  }
}

namespace {

// The value of --output: one of the output modes; any other text is refused when the command line
// is parsed, before the command does anything.
class outputValue : public cli::Value {
 public:
  explicit outputValue(std::string& target) : target_(target) {}
  errors::Error Set(const std::string& text) override {
    const auto& modes = OutputModes();
    // The match is exact and case-sensitive: "json" is taken, "JSON" and "" are refused, and the
    // target keeps its previous value.
    if (std::find(modes.begin(), modes.end(), text) == modes.end()) return fmt::Errorf(UnsupportedFormat, text);
    target_ = text;
    return {};
  }
  std::string Type() const override { return "string"; }
  std::string String() const override { return target_; }

 private:
  std::string& target_;
};

// Runs the present functions in order; the first error stops.
cli::RunFuncE chain(cli::RunFuncE a, cli::RunFuncE b, cli::RunFuncE c = {}) {
  return [a = std::move(a), b = std::move(b), c = std::move(c)](cli::Command& cmd, const cli::Args& args) {
    // Empty functions are skipped, so a command without its own PreRunE still gets the other
    // steps; the first error ends the chain and is its result.
    for (const auto* f : {&a, &b, &c})
      if (*f)
        if (auto err = (*f)(cmd, args)) return err;
    return errors::Error{};
  };
}

// The hook itself is looked up when the command runs, so it may be installed after the tree.
cli::RunFuncE deferred(const cli::RunFuncE& hook) {
  // The hook is held by reference to the context's member, so the context must outlive the
  // command; an empty hook passes.
  return [&hook](cli::Command& cmd, const cli::Args& args) { return hook ? hook(cmd, args) : errors::Error{}; };
}

}  // namespace

void Context::applyOutputFlag(cli::Command& cmd) {
  // Resetting to the build-time output_mode makes it the flag's default, e.g. DefValue "json" when
  // output_mode is "json".
  outputCtrl_.output = defaultOutput_;
  cmd.Flags().Var(std::make_shared<outputValue>(outputCtrl_.output), "output", "o", fmt::Sprintf("%v", OutputModes()));
  cmd.RegisterFlagCompletionFunc("output", fixedCompletion([] { return OutputModes(); }));
}

void Context::applyConfirmFlag(cli::Command& cmd) {
  cmd.Flags().BoolVar(&confirmCtrl_.yes, "yes", "y", false, "auto-confirm all confirmations");
}

void Context::applyCredentialFlag(cli::Command& cmd) {
  cmd.Flags().StringVar(&credName_, "credential", "c", "",
                        "The credential which you created via 'credential create' command, the "
                        "default is fetched from 'context_credential'");
  cmd.RegisterFlagCompletionFunc("credential", fixedCompletion([this] {
                                   return credentialNames ? credentialNames() : std::vector<std::string>{};
                                 }));
  // The credential check goes in front of whatever PreRunE the command already has.
  cmd.PreRunE = chain(deferred(credentialCheck), std::move(cmd.PreRunE));
}

void Context::applyProjectFlag(cli::Command& cmd) {
  // context_project is read once, at the first command given this group, and becomes the default
  // of every later --project flag.
  if (!defaultProject_) defaultProject_ = settings.GetContextProject();
  cmd.Flags().StringVar(&projectName_, FlagProjectLong(), "P", *defaultProject_,
                        "The project that groups your clusters and other resources, the default "
                        "is taken from 'context_project'");
  cmd.RegisterFlagCompletionFunc(FlagProjectLong(), fixedCompletion([this] {
                                   return projectNames ? projectNames() : std::vector<std::string>{};
                                 }));
  // The fetch comes before Check because Check looks names up in the fetched list.
  cmd.PreRunE = chain(std::move(cmd.PreRunE), deferred(projectFetch), deferred(projectCheck));
}

void Context::applyInteractiveFlag(cli::Command& cmd) {
  auto& flag = settings.FlagInteractive;
  cmd.Flags()
      .Var(std::make_shared<InteractiveValue>(flag), flag.Name, flag.Shorthand, "Execute command interactively")
      .NoOptDefVal = "NoOpt";
}

}  // namespace skyherd::context
