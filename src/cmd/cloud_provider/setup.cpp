// cloud-provider setup: prepares the customer's cloud account for one project with the
// pre-flight and setup scripts, saved with the command lines to run them or run at once.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "apiv3/projects_api.hpp"
#include "cmd/cloud_provider/onboarding.hpp"
#include "cmd/common/selections.hpp"
#include "core/text.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/scripts/scripts.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

#ifdef _WIN32
// This is only compared in validate, where --run is refused on Windows.
constexpr std::string_view kPlatform = "windows";
#else
constexpr std::string_view kPlatform = "unix";
#endif

// This is a hand-written usage line; DisableFlagsInUseLine keeps the generated flag list from
// being appended to it.
constexpr std::string_view kUse =
    "setup --provider\n\t\t      --project\n\t\t      {--account-id | --subscription-id | --gcp-project-id }\n"
    "\t\t      {--region --instance-type --cluster-architecture --networking | --skip-preflight}\n"
    "\t\t      [--run]\n\t\t      [--credential]";

constexpr std::string_view kLong =
    R"(This command requires the command-line tool of your cloud service provider, installed and
logged in with a privileged account, and [Jq](https://jqlang.github.io/jq/).

Setup does two tasks:
1. A preflight check that the logged-in account has all the permissions needed and that its
   resource quota limits meet the requirements of Skyherd.
2. The creation of the credential through which Skyherd deploys and manages its clusters.

Every call to your cloud account is made by Skyherd's open-source bash scripts
([skyherd-cloud-utilities](https://github.com/skyherd/skyherd-cloud-utilities)), so that it stays
traceable and auditable. By default setup only downloads the scripts for you to review and run;
the '--run' option runs the setup process automatically.)";

// This state is shared by the flag bindings and the three RunE stages. Flags fill the inputs,
// complete() asks for what is still missing, validate() checks and normalises, and run() downloads
// the scripts into scripts, keyed by script name, and then executes or saves them. customerID is
// bound to the account, subscription and GCP project id flags alike. quotaLimited is set only by
// doRun, when the preflight exits with the quota-limit status.
struct setupCSPOption {
  context::Context& ctx;
  std::map<std::string, std::string> scripts{};
  std::vector<std::string> setupScriptArgument{}, preflightScriptArgument{};
  bool quotaLimited = false;
  std::string workDir{};
  Projects projects{};
  std::string provider{}, projectName{}, customerID{};
  bool skipPreflight = false;
  std::string architecture{}, regionID{}, instanceType{}, network{};
  bool Run = false;
};

// Returns the first project whose name matches exactly, or nullptr. The pointer refers into
// projects and stays valid only while that vector is unchanged.
const apiv3::Project* findProject(const Projects& projects, const std::string& name) {
  auto it = std::ranges::find(projects, name, &apiv3::Project::ProjectName);
  return it == projects.end() ? nullptr : &*it;
}

// The pre-flight parameters that were not given, chosen from the service's catalogue.
errors::Error completePreflight(cli::Command& cmd, setupCSPOption& o, const apiv3::APIClient& client) {
  // Catalogue requests are scoped to the chosen project's id. A flag counts as given when it was
  // set on the command line, even to an empty value, so only untouched flags are asked for.
  auto reqCtx = WithProjectID(o.projects, o.ctx.Ctx(), o.projectName);
  auto given = [&cmd](const Flag& f) { return cmd.Flags().Changed(f.Long); };
  if (!given(fc.Architecture)) {
    apiv3::ClusterArchitecture arch;
    if (auto err = common::SelectArchitecture(o.ctx.prompts, reqCtx, client, arch)) return err;
    o.architecture = arch.ClusterArchitectureId;
  }
  // The region is settled before the instance type because the instance-type choices are listed
  // for o.regionID.
  if (!given(fc.Region)) {
    apiv3::CloudProviderRegion region;
    if (auto err = common::SelectRegion(o.ctx.prompts, reqCtx, client, o.provider, region)) return err;
    o.regionID = region.RegionId;
  }
  if (!given(fc.InstanceType)) {
    apiv3::CloudProviderRegionInstanceType type;
    if (auto err = common::SelectInstanceType(o.ctx.prompts, reqCtx, client, o.provider, o.regionID, type)) return err;
    o.instanceType = type.InstanceTypeName;
  }
  if (!given(fc.Networking))
    if (auto err = common::SelectNetwork(o.ctx.prompts, o.network)) return err;
  return {};
}

// The projects are fetched first because both the project question and the later already-connected
// check use them; a response without data gives an empty list. Provider and project are asked
// together, each skipped when already set. The project name is then checked against the list
// before anything that depends on the provider is asked.
errors::Error complete(cli::Command& cmd, setupCSPOption& o) {
  auto client = o.ctx.ClientV3();
  auto res = client->ProjectsApi->GetProjects(o.ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  o.projects = res.value.Data.value_or(Projects{});
  std::vector<std::string> names;
  for (const auto& p : o.projects) names.push_back(p.ProjectName);
  if (auto err = o.ctx.prompts.Ask({
          {.Prompt = prompt::NewSimpleSelect(SupportedProviderIDs()),
           .Label = std::string(messages::SETUP_CSP_PROMPT_PROVIDER),
           .Skip = !o.provider.empty(),
           .PostAnswerHookE = prompt::BindStr(o.provider)},
          {.Prompt = prompt::NewSimpleSelect(names),
           .Label = std::string(messages::SETUP_CSP_PROMPT_PROJECT),
           .Skip = !o.projectName.empty(),
           .PostAnswerHookE = prompt::BindStr(o.projectName)},
      }))
    return err;
  if (auto err = ValidateProject(o.projects, o.projectName)) return err;
  // The id label depends on the provider, which is why this second round waits for the first. The
  // preflight question is skipped whenever --skip-preflight appeared, so "--skip-preflight=false"
  // also suppresses it.
  if (auto err = o.ctx.prompts.Ask({
          {.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
           .Label = std::string(AccountIDLabel(o.provider)),
           .Skip = !o.customerID.empty(),
           .PostAnswerHookE = prompt::BindStr(o.customerID)},
          {.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
           .Label = std::string(messages::SETUP_CSP_PROMPT_PREFLIGHT_CHECK),
           .Skip = cmd.Flags().Changed(fc.SkipPreflight.Long),
           .PostAnswerHook = [&o](const std::string& answer) { o.skipPreflight = answer == "No"; }},
      }))
    return err;
  // The catalogue selections are needed only when the preflight script will run.
  if (!o.skipPreflight)
    if (auto err = completePreflight(cmd, o, *client)) return err;
  return o.ctx.prompts.Ask({{.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
                             .Label = std::string(messages::SETUP_CSP_PROMPT_RUN),
                             .Skip = cmd.Flags().Changed(fc.Run.Long),
                             .PostAnswerHookE = prompt::BindBool(o.Run)}});
}

// Each check returns on its first failure, and all of them run before run(), so nothing is
// downloaded for a refused command.
errors::Error validate(cli::Command& cmd, setupCSPOption& o) {
  if (o.Run && kPlatform == "windows") return fmt::Errorf(messages::SETUP_CSP_ERR_PLATFORM, "windows");
  if (auto err = CheckProvider(o.provider)) return err;
  // A provider already listed in the project's cloud providers is refused, with a pointer to the
  // update command.
  if (const auto* project = findProject(o.projects, o.projectName); project && project->CloudProviders) {
    for (const auto& p : *project->CloudProviders)
      if (p.CloudProviderId == o.provider)
        return fmt::Errorf(
            "the cloud provider %q is already connected to %v, you can run 'cloud-provider update' command to "
            "update existing role and policy, ",
            o.provider, o.projectName);
  }
  if (o.skipPreflight) return {};
  // Without interactive mode all four preflight flags must have been set. The error lists every
  // one and marks the missing ones, e.g. "[region(unset) instance-type(unset)
  // cluster-architecture(unset) networking(unset)]".
  if (!o.ctx.prompts.InteractiveModeEnabled()) {
    std::vector<std::string> names;
    bool unset = false;
    for (const auto* f : {&fc.Region, &fc.InstanceType, &fc.Architecture, &fc.Networking}) {
      bool given = cmd.Flags().Changed(f->Long);
      names.push_back(std::string(f->Long) + (given ? "" : "(unset)"));
      unset = unset || !given;
    }
    if (unset) return fmt::Errorf("if you want to do preflight check, please pass required flags %v", names);
  }
  if (auto err = validation::Network(o.network)) return err;
  if (auto err = validation::Architecture(o.architecture)) return err;
  // After validation, "vxdm" in any case is replaced by "eha", the value the scripts get. "eha"
  // itself given as a flag is refused by validation::Architecture, as the tests show.
  if (core::ToLower(o.architecture) == "vxdm") o.architecture = "eha";
  return {};
}

// Turns an option into the inputs for both argument builders. An unknown project yields an empty
// project id. The epoch is the current time in whole seconds from the context clock, so the
// preflight and setup lines built from one call share it. increaseQuotas always starts false, and
// only doRun's question can turn it on.
SetupInputs inputsOf(const setupCSPOption& o) {
  const auto* project = findProject(o.projects, o.projectName);
  return {.provider = o.provider,
          .customerID = o.customerID,
          .regionID = o.regionID,
          .instanceType = o.instanceType,
          .network = o.network,
          .architecture = o.architecture,
          .projectID = project ? project->ProjectId : std::string(),
          .awsAccount = SkyherdAwsAccount(o.ctx.Getenv),
          .epoch = static_cast<std::int64_t>(std::chrono::system_clock::to_time_t(o.ctx.Now())),
          .increaseQuotas = false};
}

// The scripts are written before any text is printed, so a failed save leaves no instructions on
// stderr. The message names only the setup script when preflight was skipped, otherwise both
// scripts with both command lines.
errors::Error doDownload(cli::Command& cmd, setupCSPOption& o) {
  std::vector<SavedScript> saved;
  for (const auto& [name, script] : o.scripts) saved.push_back({name, script});
  if (auto err = SaveScripts(o.workDir, saved)) return err;
  auto in = inputsOf(o);
  o.preflightScriptArgument = SetupPreflightArgs(in);
  o.setupScriptArgument = SetupScriptArgs(in);
  if (o.skipPreflight)
    cmd.ErrOrStderr() << fmt::Sprintf(messages::SETUP_CSP_OUTPUT_2, kSetupScript, o.workDir,
                                      JoinArgs(o.setupScriptArgument));
  else
    cmd.ErrOrStderr() << fmt::Sprintf(messages::SETUP_CSP_OUTPUT_1, kPreflightScript, kSetupScript, o.workDir,
                                      JoinArgs(o.preflightScriptArgument), JoinArgs(o.setupScriptArgument));
  return {};
}

// Runs the scripts in place instead of saving them; the first line printed tells which provider
// CLI the scripts need.
errors::Error doRun(cli::Command& cmd, setupCSPOption& o) {
  cmd.ErrOrStderr() << fmt::Sprintf(messages::SETUP_CSP_ERR_TOOLS, o.provider) << '\n' << std::flush;
  auto in = inputsOf(o);
  if (!o.skipPreflight) {
    o.preflightScriptArgument = SetupPreflightArgs(in);
    int status = 0;
    // A failing preflight stops the command, except when its exit status is ExitCodeQuotaLimit.
    // That status only marks the account as quota-limited, and the setup still runs.
    if (auto err = scripts::RunScript(o.scripts[std::string(kPreflightScript)], o.preflightScriptArgument, status)) {
      if (status != ExitCodeQuotaLimit) return err;
      o.quotaLimited = true;
    }
  }
  // The quota question is asked only for aws. Its answer is written into in before the setup
  // arguments are built, so "Yes" appends --increase-quotas and the region.
  if (o.quotaLimited && o.provider == "aws") {
    if (auto err = o.ctx.prompts.Ask({{.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
                                       .Label = std::string(messages::SETUP_CSP_PROMPT_INCREASE_QUOTA),
                                       .PostAnswerHookE = prompt::BindBool(in.increaseQuotas)}}))
      return err;
  }
  o.setupScriptArgument = SetupScriptArgs(in);
  int status = 0;
  // A failing setup removes the passport file from the working directory, ignoring any removal
  // error, before the failure is returned.
  if (auto err = scripts::RunScript(o.scripts[std::string(kSetupScript)], o.setupScriptArgument, status)) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(o.workDir) / kPassportFile, ignored);
    return err;
  }
  // The project name is always quoted, e.g. 'My Project', so it stays one word in the printed
  // connect command.
  cmd.ErrOrStderr() << fmt::Sprintf(messages::SETUP_CSP_OUTPUT_3, o.workDir, o.provider) << " --project "
                    << ShellWord(o.projectName, Quoting::Always) << '\n';
  return {};
}

// The preflight script is fetched only when it will run, and the setup script after it, each
// checked against the context's script table. The first failure returns before the working
// directory is resolved or anything is written.
errors::Error run(cli::Command& cmd, setupCSPOption& o) {
  std::vector<std::string_view> names;
  if (!o.skipPreflight) names.push_back(kPreflightScript);
  names.push_back(kSetupScript);
  for (auto name : names) {
    std::string script;
    if (auto err =
            scripts::DownloadScriptFromRemote(*o.ctx.downloadClient(), o.ctx.scripts(), o.provider, name, script))
      return err;
    o.scripts[std::string(name)] = std::move(script);
  }
  if (auto err = WorkingDir(o.workDir)) return err;
  return o.Run ? doRun(cmd, o) : doDownload(cmd, o);
}

}  // namespace

// Builds the preflight command line from the setup inputs. Each optional flag is added only when
// its value is non-empty, in the order instance type, endpoint, architecture. The fixed tail is
// --activate-region, --onboard, the customer id and the region.
std::vector<std::string> SetupPreflightArgs(const SetupInputs& in) {
  std::vector<std::string> args;
  if (!in.instanceType.empty()) {
    std::string type = in.instanceType;
    // Azure instance types are put into their script form, e.g. "Standard E2s v3" becomes
    // "standard_e2s_v3"; other providers keep the name as given.
    if (in.provider == "azure") {
      std::ranges::replace(type, ' ', '_');
      type = core::ToLower(type);
    }
    args.insert(args.end(), {"--instance-type", type});
  }
  if (!in.network.empty()) args.insert(args.end(), {"--endpoint", core::ToLower(in.network)});
  if (!in.architecture.empty()) args.insert(args.end(), {"--cluster-architecture", in.architecture});
  args.insert(args.end(), {"--activate-region", "--onboard", in.customerID, in.regionID});
  return args;
}

// shortPid drops a leading "prj_", so "prj_abc" gives "abc" and "p9" stays "p9". The name suffixes
// use the full id with the epoch, e.g. "role-prj_abc-1700000000".
std::vector<std::string> SetupScriptArgs(const SetupInputs& in) {
  const std::string& pid = in.projectID;
  std::string shortPid = pid.starts_with("prj_") ? pid.substr(4) : pid;
  if (in.provider == "aws") {
    std::vector<std::string> args = {"--external-id",
                                     shortPid,
                                     "--role-name-suffix",
                                     fmt::Sprintf("role-%v-%v", pid, in.epoch),
                                     "--policy-name-suffix",
                                     fmt::Sprintf("policy-%v-%v", pid, in.epoch),
                                     "--skyherd-account",
                                     in.awsAccount,
                                     "--account",
                                     in.customerID};
    // The quota flag and the region are appended only when increaseQuotas is set.
    if (in.increaseQuotas) args.insert(args.end(), {"--increase-quotas", "--region", in.regionID});
    return args;
  }
  // The GCP role suffix joins its parts with underscores, e.g. "role_prj_abc_5", and the service
  // account uses the short id, "sa-abc".
  if (in.provider == "gcp")
    return {"--project",          in.customerID,
            "--sa-name-suffix",   fmt::Sprintf("sa-%v", shortPid),
            "--role-name-suffix", fmt::Sprintf("role_%v_%v", pid, in.epoch)};
  if (in.provider == "azure")
    return {"--subscription", in.customerID, "--display-name", fmt::Sprintf("skyherd-spn-%v-%v", pid, in.epoch)};
  // Any other provider gets no arguments; validate() runs CheckProvider before run() reaches this.
  return {};
}

// The option is held by a shared_ptr that the RunE lambda captures. That keeps it alive as long as
// the command, which matters because each flag binding writes through a raw pointer into it.
std::unique_ptr<cli::Command> SetupCSP(context::Context& ctx) {
  auto o = std::make_shared<setupCSPOption>(setupCSPOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>(std::string(kUse),
                                            "Setup cloud service provider (CSP) for deploying Skyherd service");
  cmd->Long = std::string(kLong);
  cmd->Example =
      "skyherd cloud-provider setup --provider aws --project \"My Project\" --account-id 000000000000 --region "
      "us-east-1 --run";
  cmd->DisableFlagsInUseLine = true;
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  // With sorting off, help lists the flags in the order they are defined here, which the help test
  // checks.
  flags.SortFlags = false;
  flags.StringVar(&o->provider, std::string(fc.Provider.Long), std::string(fc.Provider.Short), "",
                  "The cloud service provider");
  flags.StringVar(&o->projectName, ctx.FlagProjectLong(), "", "", "The name of the project to be setup");
  // The three id flags all write into the same customerID field.
  flags.StringVar(&o->customerID, std::string(fc.AccountID.Long), "", "",
                  "The id of AWS account which you are going to setup. Only valid when --provider=aws");
  flags.StringVar(&o->customerID, std::string(fc.SubscriptionID.Long), "", "",
                  "The id of Azure subscription which you are going to setup. Only valid when --provider=azure");
  flags.StringVar(&o->customerID, std::string(fc.GCPProjectID.Long), "", "",
                  "The GCP project ID that will be used by Skyherd. Only valid when --provider=gcp");
  flags.StringVar(&o->architecture, std::string(fc.Architecture.Long), std::string(fc.Architecture.Short), "",
                  "The cluster architecture which Skyherd supports, can be [ single | ha | eha ]");
  flags.StringVar(&o->regionID, std::string(fc.Region.Long), std::string(fc.Region.Short), "",
                  "CSP region you will setup skyherd cluster in");
  flags.StringVar(&o->instanceType, std::string(fc.InstanceType.Long), "", "",
                  "The Skyherd cluster node instance types");
  flags.StringVar(&o->network, std::string(fc.Networking.Long), std::string(fc.Networking.Short), "",
                  "Do you need to support public networking cluster only, or also need private networking cluster.");
  flags.BoolVar(&o->skipPreflight, std::string(fc.SkipPreflight.Long), std::string(fc.SkipPreflight.Short), false,
                "Skip the preflight checking step, setup cloud service provider directly.");
  flags.BoolVar(&o->Run, std::string(fc.Run.Long), std::string(fc.Run.Short), false,
                "By default, this command only download setup scripts for you and format the scripts with parameters "
                "you passed in, you can review the scripts but still need to manually run them to setup your cloud "
                "service providers accounts following this guide [guide document]. With --run flag, setup command "
                "will help you executes the setup steps automatically.");
  // The wrapped input check runs as PreRunE, before any stage of RunE.
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::InputCheck(ctx));
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential});
  // The stages must run in this order: complete() fills what validate() checks, and run() uses the
  // normalised values.
  cmd->RunE = [o](cli::Command& self, const cli::Args&) -> errors::Error {
    if (auto err = complete(self, *o)) return err;
    if (auto err = validate(self, *o)) return err;
    return run(self, *o);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
