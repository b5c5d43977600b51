// credential create: logs in through the device flow and stores the new credential.
#include "apiv3/identity_api.hpp"
#include "cmd/credential/common.hpp"
#include "cmd/credential/credential.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::credential {
namespace {

// Help text for `credential create`, used as the command's Long description.
constexpr std::string_view kLong =
    "Create a new credential. A credential is an object which stores the token to access\nyour "
    "Skyherd account, as well as your user profile. Creating a credential requires \nyou to login "
    "to Skyherd platform with the authenticator service. CLI now uses a \nOIDC \"device workflow\" "
    "authentication flow, it needs you do the authentication through\na browser and provide a "
    "generated device code. You can use any browser which may be\nor may not under the "
    "environment CLI's running on. \n\nThe newly created credential will be set automatically as "
    "your current context credential, \ni.e. it is used automatically by all following up "
    "commands if you don't explicitly specify\nother credential in the command. Using command "
    "\"skyherd config set context_credential\"\nto change your context credential after.";

// Each %[1]v is replaced with the module name in CreateCredCmd.
constexpr std::string_view kExample =
    "%[1]v credential create\n%[1]v credential create --name cred1 \n%[1]v credential create -n "
    "cred1 --organization \"Your organization\"\n";

// Options state shared between the flag bindings and the run callback, which keep references into
// it.
struct createOption {
  // Holds the name, address and port from the flags; this is the input to login.
  skyherd::credential::Credential cred;
  // Filled from --organization, or else from the organization choice.
  std::string orgName;
  context::Context& ctx;
};

// The id of the organization named `name`; empty for no name.
errors::Error organizationId(const apiv3::Organizations& orgs, const std::string& name, std::string& id) {
  // Clearing first leaves `id` empty for an empty name and on every error path.
  id.clear();
  if (name.empty()) return {};
  std::vector<std::string> names;
  if (orgs.Data) {
    for (const auto& org : *orgs.Data) {
      if (org.OrganizationName == name) {
        id = org.OrganizationId;
        return {};
      }
      // Names are collected only for organizations that do not match. On no match, the list holds
      // all of them, e.g. "Nope" gives `the organization "Nope" is not in list [Org One Org Two]`.
      names.push_back(fmt::Printable(org.OrganizationName));
    }
  }
  return fmt::Errorf("the organization %q is not in list %v", name, names);
}

errors::Error chooseOrganization(createOption& o, const apiv3::Organizations& orgs) {
  std::vector<std::string> names;
  if (orgs.Data)
    for (const auto& org : *orgs.Data) names.push_back(org.OrganizationName);
  // The choice is skipped when an organization name is already set.
  return o.ctx.prompts.Ask({{
      .Prompt = prompt::NewSimpleSelect(names),
      .Label = std::string(messages::PROMPT_CRED_ORGANIZATION),
      .Skip = !o.orgName.empty(),
      .PostAnswerHook = [&o](const std::string& answer) { o.orgName = answer; },
  }});
}

errors::Error runCreate(createOption& o) {
  if (auto err = o.ctx.prompts.Ask({NameQuestion(o.cred.Name)})) return err;
  // Existence is checked again here because a name from --name skips the question's validator. For
  // "test", this fails before any login.
  bool exists = false;
  if (auto err = skyherd::credential::IsExist(o.cred.Name, exists)) return err;
  if (exists) return fmt::Errorf(messages::CRED_NAME_EXISTS, o.cred.Name);

  skyherd::credential::Credential cred;
  // Login reads the flag-filled o.cred and writes the logged-in credential into `cred`, leaving
  // o.cred as it was.
  if (auto err = o.ctx.login(o.cred, cred)) return err;
  // The new credential is set on the context before the client is built for the organization and
  // token calls.
  o.ctx.SetCredential(cred);
  auto client = o.ctx.ClientV3();
  auto orgs = client->OrganizationsApi->GetOrganizations(o.ctx.Ctx(), nullptr);
  if (orgs.err) return orgs.err;
  if (auto err = chooseOrganization(o, orgs.value)) return err;
  std::string orgId;
  // A name chosen or given that is not in the list ends the run here, before any token request.
  if (auto err = organizationId(orgs.value, o.orgName, orgId)) return err;

  apiv3::AuthToken body;
  body.Token = cred.Auth0Token;
  // organizationId is sent only when an organization was named, e.g.
  // {"organizationId":"org2","token":"raw"}.
  if (!orgId.empty()) body.OrganizationId = orgId;
  auto token = client->AuthApi->CreateNrvlHalcyraTokenByRawToken(o.ctx.Ctx(), body);
  if (token.err) return token.err;
  cred.SKHDToken = token.value.Token;
  cred.Organization = orgId;
  cred.AuthType = skyherd::credential::AuthTypeOAuth2;
  // The credential is stored only after login, organization lookup and token exchange have all
  // succeeded, so every earlier failure stores nothing.
  if (auto err = skyherd::credential::Set(cred)) return err;

  // The announcement goes to the context's Out stream, not to the command's stream.
  return AnnounceAndSwitch(o.ctx, *o.ctx.Out, messages::SUCCESS_CREATE_CRED, cred.Name);
}

}  // namespace

std::unique_ptr<cli::Command> CreateCredCmd(context::Context& ctx) {
  // A shared_ptr keeps the options alive for the flag bindings and for the RunE copy after this
  // function returns.
  auto opt = std::make_shared<createOption>(createOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("create", "Create a new CLI credential");
  cmd->Aliases = {"ccr"};
  cmd->Long = std::string(kLong);
  cmd->Example = fmt::Sprintf(kExample, definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  AddNameFlag(flags, opt->cred.Name);
  flags.StringVar(&opt->orgName, std::string(FlagConsts.Organization.Long), "", "",
                  "The name of the organization you want to login");
  AddServiceFlags(flags, opt->cred);
  ctx.UseFlags(*cmd, {context::ApplyFlag::FlagInteractive});
  // The name flag is checked as required before the run.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(ctx, {std::string(FlagConsts.Name.Long)});
  cmd->RunE = [opt](cli::Command&, const cli::Args&) { return runCreate(*opt); };
  return cmd;
}

}  // namespace skyherd::cmd::credential
