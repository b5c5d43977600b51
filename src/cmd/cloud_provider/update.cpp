// cloud-provider update: refreshes the cloud-side role, policy or service principal of a
// connected account with the setup script, run at once or saved with the command line to run it.
#include <chrono>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/projects_api.hpp"
#include "apiv3/runtime.hpp"
#include "cmd/cloud_provider/onboarding.hpp"
#include "messages/messages.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/scripts/scripts.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The long help text and the --run usage text both say the scripts are only saved unless --run is
// given.
constexpr std::string_view kUpdateLong =
    "Update requires the command-line tool of your cloud service provider, installed and logged in with a "
    "privileged account, and the JSON tool jq.\n\n"
    "To keep every call to your cloud account traceable and auditable, the work is done by Skyherd's open-source "
    "bash scripts. By default update only downloads the scripts for you to review and run; \"--run\" asks the "
    "client to run the setup process on your behalf.";

// Shared by complete, validate and run, in that order. complete fills projects and may fill
// projectName, provider and Run from prompts; validate checks them; run uses them. ctx is a
// reference, so the Context must outlive the command.
struct updateCSPOption {
  context::Context& ctx;
  std::string projectName{}, provider{};
  bool Run = false;
  Projects projects{};
};

// The registration answer read as the provider's record, through its JSON form.
template <class T>
errors::Error convert(const value::Value& registration, T& out) {
  // Goes through JSON text, so a member whose JSON type does not fit T makes the decode fail. For
  // example, a numeric clientId makes azureArgs return an error.
  std::string text;
  if (auto err = apiv3::Encode(registration, json::WriterOptions{}, text)) return err;
  return apiv3::Decode(text, out);
}

std::string withoutPrefix(const std::string& text, std::string_view prefix) {
  // Removes the prefix once, and only at the start: "skyherd-sa" gives "sa", while "sa" stays
  // "sa".
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The members of a registration answer, each of which must be present.
errors::Error required(std::initializer_list<std::pair<std::string_view, const std::optional<std::string>*>> members) {
  // Checks members in the given order and reports the first one missing. For example, gcp with no
  // role gives: bad response, "role" is missing.
  for (const auto& [key, value] : members)
    if (!*value) return fmt::Errorf("bad response, %q is missing", key);
  return {};
}

errors::Error awsArgs(const value::Value& registration, std::string_view awsAccount, std::int64_t epoch,
                      std::vector<std::string>& args) {
  apiv3::RegisteredCloudProviderAws aws;
  if (auto err = convert(registration, aws)) return err;
  // Both fields are checked before any parsing, and one combined message is given whichever of
  // them is absent.
  if (!aws.RoleArn || !aws.ExternalId) return errors::New("bad response, 'roleArn' and 'externalId' cannot be empty");
  ARN arn;
  if (auto err = ParseARN(*aws.RoleArn, arn)) return err;
  // The resource part must hold a slash, so "arn:aws:iam::1:role", whose resource is just "role",
  // is refused.
  auto slash = arn.Resource.find('/');
  if (slash == std::string::npos) return fmt::Errorf("bad response, the role ARN %q names no role", *aws.RoleArn);
  std::string role = arn.Resource.substr(slash + 1);
  // Keeps the text after the first slash, up to any next slash, then drops a leading "skyherd-".
  // So "role/skyherd-x/y" gives "x" and "role/custom" gives "custom".
  role = withoutPrefix(role.substr(0, role.find('/')), "skyherd-");
  // The policy suffix carries the epoch (77 gives "policy-77"), and the account comes from the
  // ARN's account section.
  args = {"--external-id",
          *aws.ExternalId,
          "--role-name-suffix",
          role,
          "--policy-name-suffix",
          fmt::Sprintf("policy-%v", epoch),
          "--skyherd-account",
          std::string(awsAccount),
          "--account",
          arn.AccountID};
  return {};
}

errors::Error gcpArgs(const value::Value& registration, std::vector<std::string>& args) {
  apiv3::RegisteredCloudProviderGcp gcp;
  if (auto err = convert(registration, gcp)) return err;
  if (auto err =
          required({{"gcpProjectId", &gcp.GcpProjectId}, {"role", &gcp.Role}, {"serviceAccount", &gcp.ServiceAccount}}))
    return err;
  // The service account loses "skyherd-" but the role loses "skyherd_", so a role of "skyherd-r"
  // is passed whole.
  args = {"--project",          *gcp.GcpProjectId,
          "--sa-name-suffix",   withoutPrefix(*gcp.ServiceAccount, "skyherd-"),
          "--role-name-suffix", withoutPrefix(*gcp.Role, "skyherd_")};
  return {};
}

errors::Error azureArgs(const value::Value& registration, std::vector<std::string>& args) {
  apiv3::RegisteredCloudProviderAzure azure;
  if (auto err = convert(registration, azure)) return err;
  if (auto err = required(
          {{"clientId", &azure.ClientId}, {"subscriptionId", &azure.SubscriptionId}, {"tenantId", &azure.TenantId}}))
    return err;
  // Azure values are passed as they are, with no prefix removed.
  args = {"--subscription", *azure.SubscriptionId, "--tenant", *azure.TenantId, "--id", *azure.ClientId};
  return {};
}

errors::Error complete(cli::Command& cmd, updateCSPOption& o) {
  // Fetches every project first, so the project prompt can offer their names and the context
  // learns their ids.
  auto client = o.ctx.ClientV3();
  auto res = client->ProjectsApi->GetProjects(o.ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  o.projects = res.value.Data.value_or(Projects{});
  std::vector<context::Project> pairs;
  std::vector<std::string> names;
  for (const auto& p : o.projects) {
    pairs.push_back({p.ProjectId, p.ProjectName});
    names.push_back(p.ProjectName);
  }
  o.ctx.SetProjects(std::move(pairs));
  // A prompt is skipped when its flag was given on the command line, so an explicit --run=false
  // skips the run question.
  auto given = [&cmd](std::string_view name) { return cmd.Flags().Changed(name); };
  auto err = o.ctx.prompts.Ask({
      {.Prompt = prompt::NewSimpleSelect(names),
       .Label = std::string(messages::UPDATE_CSP_PROMPT_PROJECT),
       .Skip = given(o.ctx.FlagProjectLong()),
       .PostAnswerHookE = prompt::BindStr(o.projectName)},
      {.Prompt = prompt::NewSimpleSelect(SupportedProviderIDs()),
       .Label = std::string(messages::UPDATE_CSP_PROMPT_PROVIDER),
       .Skip = given(fc.Provider.Long),
       .PostAnswerHookE = prompt::BindStr(o.provider)},
      {.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
       .Label = std::string(messages::UPDATE_CSP_PROMPT_RUN),
       .Skip = given(fc.Run.Long),
       .PostAnswerHookE = prompt::BindBool(o.Run)},
  });
  // This runs even when Ask failed, so the context takes whatever projectName holds at that point.
  o.ctx.SetProjectName(o.projectName);
  return err;
}

errors::Error validate(updateCSPOption& o) {
  // The order matters: project name, then connection, then the supported-provider check. A
  // connected but unsupported id such as hsky:aws passes IsConnected and is then refused by
  // CheckProvider.
  if (auto err = ValidateProject(o.projects, o.projectName)) return err;
  bool connected = false;
  apiv3::CloudProvider provider;
  provider.CloudProviderId = o.provider;
  if (auto err = IsConnected(o.ctx, provider, connected)) return err;
  if (!connected)
    return fmt::Errorf(
        "%v hasn't been connected to the project %q. Please use 'skyherd cloud-provider connect' to connect %v first",
        o.provider, o.projectName, o.provider);
  return CheckProvider(o.provider);
}

errors::Error run(cli::Command& cmd, updateCSPOption& o) {
  // The registration request is scoped to the id of the chosen project.
  auto reqCtx = WithProjectID(o.projects, o.ctx.Ctx(), o.projectName);
  auto registered = o.ctx.ClientV3()->CloudProvidersApi->GetRegisteredCloudProvider(reqCtx, o.provider);
  if (registered.err) return registered.err;
  std::string script;
  // The script is fetched before the arguments are built, so a bad registration still costs one
  // download but writes nothing.
  if (auto err =
          scripts::DownloadScriptFromRemote(*o.ctx.downloadClient(), o.ctx.scripts(), o.provider, kSetupScript, script))
    return err;
  std::vector<std::string> args;
  // The epoch is the context's current time as a time_t, so the policy suffix depends on when
  // update runs.
  if (auto err = UpdateArgs(o.provider, registered.value, SkyherdAwsAccount(o.ctx.Getenv),
                            static_cast<std::int64_t>(std::chrono::system_clock::to_time_t(o.ctx.Now())), args))
    return err;
  // With --run the script runs with the arguments and nothing is saved or printed. RunScript's
  // error is returned, for example "exit status 3".
  if (o.Run) {
    int status = 0;
    return scripts::RunScript(script, args, status);
  }
  std::string dir;
  if (auto err = WorkingDir(dir)) return err;
  // The how-to message goes to stderr before the save and names the script, the directory and the
  // joined arguments.
  cmd.ErrOrStderr() << fmt::Sprintf(messages::UPDATE_CSP_OUTPUT, kSetupScript, dir, JoinArgs(args));
  // An existing script of the same name is replaced; the tests show that a save failing part-way
  // leaves the old file and its mode as they were.
  return SaveScripts(dir, {{kSetupScript, script}});
}

}  // namespace

// Needs the "arn:" prefix and at least five colons. The first five sections are split off, and the
// rest, colons included, is the resource: "arn:aws:iam::123:role/a:b/c" gives an empty region and
// the resource "role/a:b/c".
errors::Error ParseARN(std::string_view text, ARN& out) {
  if (!text.starts_with("arn:")) return errors::New("arn: invalid prefix");
  std::vector<std::string> sections;
  while (sections.size() < 5) {
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return errors::New("arn: not enough sections");
    sections.emplace_back(text.substr(0, colon));
    text.remove_prefix(colon + 1);
  }
  // sections[0] is the "arn" prefix and is dropped.
  out = {sections[1], sections[2], sections[3], sections[4], std::string(text)};
  return {};
}

// Picks the builder by exact provider id. Any other id is handed to CheckProvider and its result
// returned, with args left untouched.
errors::Error UpdateArgs(std::string_view provider, const value::Value& registration, std::string_view awsAccount,
                         std::int64_t epoch, std::vector<std::string>& args) {
  if (provider == "aws") return awsArgs(registration, awsAccount, epoch, args);
  if (provider == "gcp") return gcpArgs(registration, args);
  if (provider == "azure") return azureArgs(registration, args);
  return CheckProvider(provider);
}

std::unique_ptr<cli::Command> UpdateCSP(context::Context& ctx) {
  // o is shared by the flag bindings and RunE, and the flags write straight into its fields.
  auto o = std::make_shared<updateCSPOption>(updateCSPOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>(
      "update", "Update cloud service provider role and policy for a project which has been setup");
  cmd->Long = std::string(kUpdateLong);
  cmd->Example = fmt::Sprintf("%s cloud-provider update --provider aws --project 'My project' --run", "skyherd");
  auto& flags = cmd->Flags();
  // Flags are listed in the order they are added, not sorted.
  flags.SortFlags = false;
  flags.StringVar(&o->projectName, ctx.FlagProjectLong(), "", "",
                  "The name of the project where you want to update csp");
  flags.StringVar(&o->provider, std::string(fc.Provider.Long), std::string(fc.Provider.Short), "",
                  "The provider you want to update");
  flags.BoolVar(&o->Run, std::string(fc.Run.Long), std::string(fc.Run.Short), false,
                "By default, this command only download the script for you and format the scripts with parameters "
                "you passed in, you can review the scripts but still need to manually run them to update CSP "
                "credentials. With --run flag, this command will help you executes the script  automatically.");
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential});
  // complete, validate and run stop at the first error, so a refusal in validate comes before any
  // script is fetched.
  cmd->RunE = [o](cli::Command& self, const cli::Args&) -> errors::Error {
    if (auto err = complete(self, *o)) return err;
    if (auto err = validate(*o)) return err;
    return run(self, *o);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
