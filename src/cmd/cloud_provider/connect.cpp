// cloud-provider connect: registers the cloud account that the setup script prepared, as
// described by its passport file, with a project of the service.
#include <chrono>
#include <filesystem>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/projects_api.hpp"
#include "cmd/cloud_provider/onboarding.hpp"
#include "core/files.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/file/record.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::cmd::cloud_provider {

// The passport members of an Azure and of a Google Cloud account; every one must be present
// and not empty.
struct AzurePassport {
  std::string ClientID, ClientSecret, SubscriptionID, TenantID;
};
struct GcpPassport {
  std::string GcpProject, ServiceAccountName, RoleName, ServiceAccountKey;
};

// The rule keys must be the same JSON keys that RecordOf maps for Azure, which uses snake_case.
constexpr validation::FieldRules kAzurePassportRules[] = {{"client_id", "required"},
                                                          {"client_secret", "required"},
                                                          {"subscription_id", "required"},
                                                          {"tenant_id", "required"}};
// Maps each Azure JSON key to its member. The static tables are built once, on the first call.
const apiv3::RecordInfo& RecordOf(const AzurePassport*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&AzurePassport::ClientID>("client_id", "ClientID"),
      file::Field<&AzurePassport::ClientSecret>("client_secret", "ClientSecret"),
      file::Field<&AzurePassport::SubscriptionID>("subscription_id", "SubscriptionID"),
      file::Field<&AzurePassport::TenantID>("tenant_id", "TenantID"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("AzurePassport", fields);
  return info;
}
// The pointer argument only selects the overload for the record type.
std::span<const validation::FieldRules> RulesOf(const AzurePassport*) { return kAzurePassportRules; }

// The GCP passport uses camelCase keys, which must match the keys in RecordOf below.
constexpr validation::FieldRules kGcpPassportRules[] = {{"gcpProject", "required"},
                                                        {"serviceAccountName", "required"},
                                                        {"roleName", "required"},
                                                        {"serviceAccountKey", "required"}};
const apiv3::RecordInfo& RecordOf(const GcpPassport*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&GcpPassport::GcpProject>("gcpProject", "GcpProject"),
      file::Field<&GcpPassport::ServiceAccountName>("serviceAccountName", "ServiceAccountName"),
      file::Field<&GcpPassport::RoleName>("roleName", "RoleName"),
      file::Field<&GcpPassport::ServiceAccountKey>("serviceAccountKey", "ServiceAccountKey"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("GcpPassport", fields);
  return info;
}
std::span<const validation::FieldRules> RulesOf(const GcpPassport*) { return kGcpPassportRules; }

namespace {

// How long the registration request may take.
constexpr std::chrono::seconds kRegisterDeadline{240};

// Filled first by the flags, then by complete. The project list fetched in complete is reused by
// validate and by run.
struct connectCSPOption {
  context::Context& ctx;
  Projects projects{};
  std::string provider{}, projectName{}, passport{};
};

// A passport record decoded and checked.
template <class T>
errors::Error readPassport(std::string_view text, T& record) {
  errors::Error err;
  // A failed decode with no error set gets a generic message. A decode that succeeds but sets an
  // error still fails, and only then are the required rules checked.
  if (!apiv3::decodeWith(text, apiv3::CodecFor<T>::get(), &record, err))
    return err ? err : errors::New("invalid passport JSON");
  if (err) return err;
  return validation::Validate(record);
}

// The AWS passport is read as plain JSON. Missing keys are all reported in one error, and each key
// present must hold a string.
errors::Error awsBody(std::string_view text, value::Value& body) {
  value::Value doc;
  if (auto err = json::parse(text, doc)) return err;
  if (!doc.isMap()) return errors::New("the passport file does not hold a JSON object");
  std::vector<std::string> missing;
  for (const char* key : {"externalID", "roleArn"})
    if (!doc.find(key)) missing.push_back(key);
  if (!missing.empty()) return fmt::Errorf("passport file misses required key(s) %v", missing);
  apiv3::RegisterAws aws;
  // find cannot return null here, because missing keys were rejected above.
  for (auto [key, target] : {std::pair{"externalID", &aws.ExternalId}, std::pair{"roleArn", &aws.RoleArn}}) {
    const value::Value* v = doc.find(key);
    if (!v->isString()) return fmt::Errorf("the passport key %q must hold a text", key);
    *target = v->asString();
  }
  body = ToValue(aws);
  return {};
}

errors::Error complete(cli::Command& cmd, connectCSPOption& o) {
  std::string dir;
  // The working directory gives the default passport path.
  if (auto err = WorkingDir(dir)) return err;
  auto client = o.ctx.ClientV3();
  // The project list is always fetched, even when the project flag is given, since validate and
  // WithProjectID need it.
  auto res = client->ProjectsApi->GetProjects(o.ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  o.projects = res.value.Data.value_or(Projects{});
  std::vector<std::string> names;
  for (const auto& p : o.projects) names.push_back(p.ProjectName);
  // A question is skipped when its flag was set on the command line, even to an empty value;
  // validate then catches an empty provider or project.
  auto given = [&cmd](std::string_view name) { return cmd.Flags().Changed(name); };
  // The questions run in the order provider, project, passport file, and each answer is written
  // into its field of o.
  return o.ctx.prompts.Ask({
      {.Prompt = prompt::NewSimpleSelect(SupportedProviderIDs()),
       .Label = std::string(messages::CONNECT_CSP_PROMPT_PROVIDER),
       .Skip = given(fc.Provider.Long),
       .PostAnswerHookE = prompt::BindStr(o.provider)},
      {.Prompt = prompt::NewSimpleSelect(names),
       .Label = std::string(messages::SETUP_CSP_PROMPT_PROJECT),
       .Skip = given(o.ctx.FlagProjectLong()),
       .PostAnswerHookE = prompt::BindStr(o.projectName)},
      {.PromptFactory = prompt::NewInputPrompterFactory(
           {prompt::WithDefault((std::filesystem::path(dir) / kPassportFile).string())}),
       .Label = std::string(messages::CONNECT_CSP_PROMPT_FILE),
       .Skip = given(fc.Passport.Long),
       .PostAnswerHookE = prompt::BindStr(o.passport)},
  });
}

errors::Error validate(const connectCSPOption& o) {
  // The project is checked before the provider, so a bad project is reported first.
  if (auto err = ValidateProject(o.projects, o.projectName)) return err;
  return CheckProvider(o.provider);
}

errors::Error run(connectCSPOption& o) {
  auto client = o.ctx.ClientV3();
  std::string text;
  // The file is read and converted before the confirmation, so a missing file or a bad passport
  // fails without asking.
  if (auto err = core::GetFileContents(o.passport, text)) return err;
  apiv3::CloudProvidersApiCreateCloudProviderOpts opts;
  opts.Body.emplace();
  if (auto err = PassportBody(o.provider, text, *opts.Body)) return err;
  // A declined confirmation returns success with no request sent.
  if (!cmdutil::Confirmed(o.ctx, *o.ctx.Out, "Confirm to connect to " + o.provider, "")) return {};

  // The project id is taken from the validated name, and the 240-second deadline applies to this
  // one request only.
  auto reqCtx = WithProjectID(o.projects, o.ctx.Ctx(), o.projectName);
  reqCtx.deadline = http::Clock::now() + kRegisterDeadline;
  auto res = client->CloudProvidersApi->CreateCloudProvider(reqCtx, o.provider, &opts);
  if (res.err) return res.err;
  *o.ctx.Out << fmt::Sprintf("Connected to the cloud provider %v\n", o.provider) << std::flush;
  return {};
}

}  // namespace

// The body is chosen by provider id. Any other id is passed to CheckProvider, whose result is
// returned, and body is left untouched.
errors::Error PassportBody(std::string_view provider, std::string_view passport, value::Value& body) {
  if (provider == "aws") return awsBody(passport, body);
  if (provider == "azure") {
    AzurePassport p;
    if (auto err = readPassport(passport, p)) return err;
    // The passport members map onto the registration model field by field.
    body = ToValue(apiv3::RegisterAzure{.ClientId = p.ClientID,
                                        .ClientSecret = p.ClientSecret,
                                        .SubscriptionId = p.SubscriptionID,
                                        .TenantId = p.TenantID});
    return {};
  }
  if (provider == "gcp") {
    GcpPassport p;
    if (auto err = readPassport(passport, p)) return err;
    // The GCP service account key goes in as Credentials.
    body = ToValue(apiv3::RegisterGcp{.Credentials = p.ServiceAccountKey,
                                      .GcpProjectId = p.GcpProject,
                                      .Role = p.RoleName,
                                      .ServiceAccount = p.ServiceAccountName});
    return {};
  }
  return CheckProvider(provider);
}

std::unique_ptr<cli::Command> ConnectCSP(context::Context& ctx) {
  // Shared so that the flags bound to its fields and the RunE lambda use the same options, which
  // outlive this function.
  auto o = std::make_shared<connectCSPOption>(connectCSPOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("connect --provider --project --passport",
                                            "Connect cloud service provider to Skyherd service platform");
  cmd->Long =
      "Connect registers the credentials and metadata stored in the passport file with the Skyherd service, which "
      "uses them to connect to and manage your cloud account where your clusters are deployed. The passport file "
      "is generated by the \"setup\" command; by default it is a JSON file named \"skhd-passport.json\" in the "
      "current working directory.";
  cmd->Example =
      "# Connect with default skhd-passport.json file locating in current work directory.\n"
      "skyherd cloud-provider connect --provider aws\n\n"
      "# Connect with a specified passport file.\n"
      "skyherd cloud-provider connect --provider aws --passport /path/to/passport/skhd-passport.json";
  // Positional arguments are refused.
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  flags.StringVar(&o->provider, std::string(fc.Provider.Long), std::string(fc.Provider.Short), "",
                  "The cloud service provider you are connecting to from Skyherd");
  flags.StringVar(&o->projectName, ctx.FlagProjectLong(), "", "", "The project to be setup with AWS");
  flags.StringVar(&o->passport, std::string(fc.Passport.Long), "", "",
                  "The passport file path. The default passport file is a json file under your current work "
                  "directory, in name skhd-passport.json. It is generated from a successful run of setup-connect "
                  "command");
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::InputCheck(ctx));
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt});
  // complete runs first because it fills the project list that validate and run need.
  cmd->RunE = [o](cli::Command& self, const cli::Args&) -> errors::Error {
    if (auto err = complete(self, *o)) return err;
    if (auto err = validate(*o)) return err;
    return run(*o);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
