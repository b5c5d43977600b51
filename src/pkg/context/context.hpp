#pragma once
// The command context: the one object every command constructor receives. It owns the standard
// flag groups (--output, --yes, --credential, --project, --interactive), the output and
// confirmation controllers, and the door to the outside: streams, settings, prompts, request
// context, API client and discovery client. Nothing of it is process-wide: a
// test builds one context with fakes and restores nothing afterwards.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/models_identity.hpp"
#include "core/appdir.hpp"
#include "pkg/config/config.hpp"
#include "pkg/context/render.hpp"
#include "pkg/credential/credential.hpp"
#include "pkg/prompt/flow.hpp"
#include "pkg/scripts/scripts.hpp"
#include "pkg/upgrade/upgrade.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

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

// Builds the API client of a credential (the factory of the service-access layer).
using ClientV3Factory = std::function<std::shared_ptr<apiv3::APIClient>(const credential::Credential&)>;

// The credential store as the credential controller and the credential commands reach it; tests
// replace it.
struct CredentialSource {
  // The stored names in ascending byte order.
  std::function<errors::Error(std::vector<std::string>&)> names{};
  // Whether a record of exactly that name is stored.
  std::function<errors::Error(std::string_view, bool&)> exists{};
  // Every stored record, keyed by its name.
  std::function<errors::Error(std::map<std::string, credential::Credential>&)> all{};
  // Stores the record under its name, replacing any record of that name.
  std::function<errors::Error(const credential::Credential&)> set{};
  // Removes the record of that name.
  std::function<errors::Error(std::string_view)> remove{};
  // Drops the legacy layout's context entry when it names that credential.
  std::function<errors::Error(std::string_view)> forgetLegacyContext{};
  // The check before every command: the store's file is set up and private to its owner.
  std::function<errors::Error()> checkFile{};
};

// A project as the project controller knows it.
struct Project {
  std::string ProjectId;    // "projectId"
  std::string ProjectName;  // "projectName"
};

// The current user: the user-info record of the service's answer.
using User = std::shared_ptr<const apiv3::UserInfo>;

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
  value::Value JSONData(const View& view) const { return context::JSONData(view); }
  const std::string& OutputMode() const { return outputCtrl_.output; }
  OutputCtrl& outputCtrl() { return outputCtrl_; }

  // ---- confirmation controller
  // Yes at once with --yes or when confirm_mode is not "on"; otherwise asks.
  bool Confirm(std::string_view message);
  ConfirmCtrl& confirmCtrl() { return confirmCtrl_; }
  // The plain question on the context's streams: "<message>? [y/N]: ", yes only for "y"/"Y".
  bool AskConfirm(std::string_view message);

  // ---- credential controller
  const std::string& CredentialName() const { return credName_; }
  // The pre-run credential check: passes at once when the access-key variable is set;
  // otherwise the credential named by --credential or context_credential must be stored, and
  // becomes the current credential.
  errors::Error CheckCredential(cli::Command& cmd);
  // The one API client of the process, built on first use from the current credential (the
  // context credential when no check has filled it). The factory may end the process.
  std::shared_ptr<apiv3::APIClient> ClientV3();
  credential::Credential CurrentCredential() const { return current_; }
  // Replaces the current credential; a client already built stays in use.
  void SetCredential(credential::Credential cred) { current_ = std::move(cred); }
  // The current user, asked of the service once.
  errors::Error CurrentUser(User& out);
  // The request context of every API call: StdCtx, carrying the current project's id under
  // `key` (CtxProjectID by default) when there is a current project.
  apiv3::RequestContext Ctx(std::optional<apiv3::CtxValueKey> key = std::nullopt) const;

  // ---- project controller
  const std::string& ProjectName() const { return projectName_; }
  const std::string& GetProjectName() const { return projectName_; }
  void SetProjectName(std::string name) { projectName_ = std::move(name); }
  std::string FlagProjectLong() const { return "project"; }
  // Fetches every project once (nothing when the list is filled).
  errors::Error FetchProjects();
  // The pre-run project check, after FetchProjects: without a project name the default
  // project ("prj" and the user's organization id without its "org") is taken; the name must
  // be in the list.
  errors::Error Check(cli::Command& cmd, const cli::Args& args);
  std::optional<Project> CurrentProject() const { return FindProjectByName(projectName_); }
  std::optional<Project> FindProjectByID(std::string_view id) const;
  std::optional<Project> FindProjectByName(std::string_view name) const;
  const std::vector<Project>& GetProjects() const { return projects_; }
  std::vector<std::string> ProjectNames() const;
  void SetProjects(std::vector<Project> projects) { projects_ = std::move(projects); }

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

  // What the controllers and commands reach outside: the API client factory, the credential
  // store, the environment, the clock and the debug log.
  ClientV3Factory clientV3;
  CredentialSource credentials;
  core::EnvLookup Getenv = core::ProcessEnv;
  // Blocks the calling thread for a wait between attempts; unset, the thread sleeps.
  std::function<void(std::chrono::nanoseconds)> Sleep;
  // The wall clock.
  std::function<std::chrono::system_clock::time_point()> Now = std::chrono::system_clock::now;
  // One line of the debug log.
  std::function<void(std::string_view)> Log;

  // The settings (output_mode, confirm_mode, ...) and the --interactive flag.
  config::Config settings{config::StoreAccessFor(core::SettingsStore())};
  // The console of the questions, interactive mode (the settings' answer) and the flow factory.
  prompt::Prompts prompts;
  // The HTTP client of the identity-provider discovery of a login, made on first use.
  std::function<std::shared_ptr<http::Client>()> discoveryClient;
  // Logs a credential in (device flow and token exchange, discovery through discoveryClient).
  std::function<errors::Error(const credential::Credential& cred, credential::Credential& out)> login;
  // Refreshes the stored credential of that name unless it holds an access key.
  std::function<errors::Error(const std::string& name)> refreshToken;
  // The cloud-script repository, asked for when a script is fetched (main wires the published
  // one), and the plain HTTP client the scripts are fetched with, made on first use.
  std::function<scripts::ScriptRepository()> scripts;
  std::function<std::shared_ptr<http::Client>()> downloadClient;
  // The running release and the upgrade state kept in the settings file, made on first use.
  std::function<upgrade::Upgrade&()> upgrader;

 private:
  friend std::unique_ptr<Context> NewContext(std::initializer_list<OptionFunc> options);
  // Puts the credential and project controllers' own steps into the hooks.
  void installControllers();
  void applyOutputFlag(cli::Command& cmd);
  void applyConfirmFlag(cli::Command& cmd);
  void applyCredentialFlag(cli::Command& cmd);
  void applyProjectFlag(cli::Command& cmd);
  void applyInteractiveFlag(cli::Command& cmd);

  OutputCtrl outputCtrl_;
  ConfirmCtrl confirmCtrl_;
  std::string defaultOutput_;                  // output_mode when the context was built
  std::optional<std::string> defaultProject_;  // context_project, read on first use
  std::string credName_;                       // bound to --credential
  std::string projectName_;                    // bound to --project
  credential::Credential current_;
  std::shared_ptr<apiv3::APIClient> client_;
  User user_;
  std::vector<Project> projects_;
};

// Builds the context: standard streams and console, the settings file, the plain confirmation
// question and the process's discovery client, then every option in the order given; the
// output mode is then read from output_mode.
// The context is built once per process; constructors keep references to it.
std::unique_ptr<Context> NewContext(std::initializer_list<OptionFunc> options = {});
// Puts `value` under `key` into the request context.
OptionFunc WithContextKeyValue(apiv3::CtxValueKey key, std::string value);
// Sets the API client factory.
OptionFunc WithAPIV3Client(ClientV3Factory factory);
// Replaces the standard streams and the console of the questions (which reads from `in` and
// draws on `out`, line by line).
OptionFunc WithStreams(Streams streams);
// Replaces the settings store.
OptionFunc WithSettingsStore(config::StoreAccess store);

}  // namespace skyherd::context
