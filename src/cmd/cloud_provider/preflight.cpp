// cloud-provider preflight: checks a region of the customer's cloud account with the pre-flight
// script, run at once or saved with the command line to run it.
#include <algorithm>
#include <array>
#include <span>

#include "cmd/cloud_provider/onboarding.hpp"
#include "core/text.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/scripts/scripts.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The regions an AWS account may be checked in; ValidateCSPData, AvailableProviders and the region
// prompt all read this list through kLists. The declared size must equal the count of names: more
// names fail to compile, fewer would pad the array with empty views.
constexpr std::array<std::string_view, 14> kAwsRegions = {
    "ap-northeast-1", "ap-northeast-2", "ap-south-1",   "ap-south-2", "ap-southeast-1",
    "ap-southeast-3", "ap-southeast-2", "eu-central-1", "eu-west-1",  "eu-west-2",
    "ca-central-1",   "us-east-1",      "us-east-2",    "us-west-2"};

// AWS instance types, returned by AvailableInstanceTypes in this order.
constexpr std::array<std::string_view, 59> kAwsInstanceTypes = {
    "r5.large",     "r5.xlarge",    "r5.2xlarge",   "r5.4xlarge",   "r5.8xlarge",   "r5.12xlarge",  "r5.16xlarge",
    "r5.24xlarge",  "r5b.large",    "r5b.xlarge",   "r5b.2xlarge",  "r5b.4xlarge",  "r5b.8xlarge",  "r5b.12xlarge",
    "r5b.16xlarge", "r5b.24xlarge", "c5.large",     "c5.xlarge",    "c5.2xlarge",   "c5.4xlarge",   "c5.9xlarge",
    "c5.12xlarge",  "c5.18xlarge",  "c5.24xlarge",  "m5.large",     "m5.xlarge",    "m5.2xlarge",   "m5.4xlarge",
    "m5.8xlarge",   "m5.12xlarge",  "m5.16xlarge",  "m5.24xlarge",  "r6i.large",    "r6i.xlarge",   "r6i.2xlarge",
    "r6i.4xlarge",  "r6i.8xlarge",  "r6i.12xlarge", "r6i.16xlarge", "r6i.24xlarge", "r6i.32xlarge", "c6i.large",
    "c6i.xlarge",   "c6i.2xlarge",  "c6i.4xlarge",  "c6i.8xlarge",  "c6i.12xlarge", "c6i.16xlarge", "c6i.24xlarge",
    "c6i.32xlarge", "m6i.large",    "m6i.xlarge",   "m6i.2xlarge",  "m6i.4xlarge",  "m6i.8xlarge",  "m6i.12xlarge",
    "m6i.16xlarge", "m6i.24xlarge", "m6i.32xlarge"};

// Matching against these names is exact and case-sensitive, so EastUS is rejected where eastus is
// accepted.
constexpr std::array<std::string_view, 18> kAzureRegions = {
    "australiaeast", "brazilsouth", "canadacentral",  "centralindia",       "centralus",
    "eastus",        "eastus2",     "francecentral",  "germanywestcentral", "japaneast",
    "northeurope",   "norwayeast",  "southcentralus", "southeastasia",      "uksouth",
    "westeurope",    "westus2",     "westus3"};

constexpr std::array<std::string_view, 51> kAzureInstanceTypes = {
    "e2s_v3",  "e4s_v3",  "e8s_v3",  "e16s_v3", "e20s_v3", "e32s_v3", "e48s_v3", "e64s_v3", "e2s_v4",
    "e4s_v4",  "e8s_v4",  "e16s_v4", "e20s_v4", "e32s_v4", "e48s_v4", "e64s_v4", "f4s_v2",  "f8s_v2",
    "f16s_v2", "f32s_v2", "f48s_v2", "f64s_v2", "f72s_v2", "d2s_v4",  "d4s_v4",  "d8s_v4",  "d16s_v4",
    "d32s_v4", "d48s_v4", "d64s_v4", "d2s_v3",  "d4s_v3",  "d8s_v3",  "d16s_v3", "d32s_v3", "d48s_v3",
    "d64s_v3", "e2s_v5",  "e4s_v5",  "e8s_v5",  "e16s_v5", "e20s_v5", "e32s_v5", "e48s_v5", "e64s_v5",
    "e96s_v5", "m8ms",    "m16ms",   "m32ms",   "m64ms",   "m128ms"};

constexpr std::array<std::string_view, 35> kGcpRegions = {"asia-east1",
                                                          "asia-east2",
                                                          "asia-northeast1",
                                                          "asia-northeast2",
                                                          "asia-northeast3",
                                                          "asia-south1",
                                                          "asia-south2",
                                                          "asia-southeast1",
                                                          "asia-southeast2",
                                                          "australia-southeast1",
                                                          "australia-southeast2",
                                                          "europe-central2",
                                                          "europe-north1",
                                                          "europe-southwest1",
                                                          "europe-west1",
                                                          "europe-west2",
                                                          "europe-west3",
                                                          "europe-west4",
                                                          "europe-west6",
                                                          "europe-west8",
                                                          "europe-west9",
                                                          "me-west1",
                                                          "northamerica-northeast1",
                                                          "northamerica-northeast2",
                                                          "southamerica-east1",
                                                          "southamerica-west1",
                                                          "us-central1",
                                                          "us-east1",
                                                          "us-east4",
                                                          "us-east5",
                                                          "us-south1",
                                                          "us-west1",
                                                          "us-west2",
                                                          "us-west3",
                                                          "us-west4"};

// Google Cloud machine types. A value listed for two providers would make AvailableProviders offer
// only the provider that comes first in kLists.
constexpr std::array<std::string_view, 108> kGcpInstanceTypes = {
    "e2-standard-4",    "e2-standard-8",    "e2-standard-16",  "e2-standard-32",  "e2-highmem-4",    "e2-highmem-8",
    "e2-highmem-16",    "e2-highcpu-4",     "e2-highcpu-8",    "e2-highcpu-16",   "e2-highcpu-32",   "n2-standard-2",
    "n2-standard-4",    "n2-standard-8",    "n2-standard-16",  "n2-standard-32",  "n2-standard-48",  "n2-standard-64",
    "n2-standard-80",   "n2-standard-96",   "n2-standard-128", "n2-highmem-2",    "n2-highmem-4",    "n2-highmem-8",
    "n2-highmem-16",    "n2-highmem-32",    "n2-highmem-64",   "n2-highmem-80",   "n2-highmem-96",   "n2-highmem-128",
    "n2-highcpu-2",     "n2-highcpu-4",     "n2-highcpu-8",    "n2-highcpu-16",   "n2-highcpu-32",   "n2-highcpu-48",
    "n2-highcpu-64",    "n2-highcpu-80",    "n2-highcpu-96",   "n2d-standard-2",  "n2d-standard-4",  "n2d-standard-8",
    "n2d-standard-16",  "n2d-standard-32",  "n2d-standard-48", "n2d-standard-64", "n2d-standard-80", "n2d-standard-96",
    "n2d-standard-128", "n2d-standard-224", "n2d-highmem-2",   "n2d-highmem-4",   "n2d-highmem-8",   "n2d-highmem-16",
    "n2d-highmem-32",   "n2d-highmem-64",   "n2d-highmem-80",  "n2d-highmem-96",  "n2d-highcpu-2",   "n2d-highcpu-4",
    "n2d-highcpu-8",    "n2d-highcpu-16",   "n2d-highcpu-32",  "n2d-highcpu-48",  "n2d-highcpu-64",  "n2d-highcpu-80",
    "n2d-highcpu-96",   "n2d-highcpu-128",  "n2d-highcpu-224", "t2a-standard-2",  "t2a-standard-4",  "t2a-standard-8",
    "t2a-standard-16",  "t2a-standard-32",  "t2a-standard-48", "n1-standard-2",   "n1-standard-4",   "n1-standard-8",
    "n1-standard-16",   "n1-standard-32",   "n1-standard-64",  "n1-standard-96",  "n1-highmem-2",    "n1-highmem-4",
    "n1-highmem-8",     "n1-highmem-16",    "n1-highmem-32",   "n1-highmem-64",   "n1-highmem-96",   "n1-highcpu-4",
    "n1-highcpu-8",     "n1-highcpu-16",    "n1-highcpu-32",   "n1-highcpu-64",   "n1-highcpu-96",   "c2-standard-4",
    "c2-standard-8",    "c2-standard-16",   "c2-standard-30",  "c2-standard-60",  "m1-ultramem-40",  "m1-ultramem-80",
    "m1-ultramem-160",  "m1-megamem-96",    "m2-ultramem-208", "m2-ultramem-416", "m2-megamem-416",  "m2-hypermem-416"};

// Ties a provider name to its two lists; the spans view the static arrays above, so nothing is
// copied until toStrings.
struct ProviderLists {
  std::string_view provider;
  std::span<const std::string_view> regions, instanceTypes;
};
// The only three providers the list lookups know; their order decides which provider
// AvailableProviders returns when a value could match more than one.
constexpr std::array<ProviderLists, 3> kLists = {{{"aws", kAwsRegions, kAwsInstanceTypes},
                                                  {"azure", kAzureRegions, kAzureInstanceTypes},
                                                  {"gcp", kGcpRegions, kGcpInstanceTypes}}};

// Linear lookup by exact name; null for an empty or unknown provider, which callers treat as
// having no list of its own.
const ProviderLists* listsOf(std::string_view provider) {
  for (const auto& l : kLists)
    if (l.provider == provider) return &l;
  return nullptr;
}

bool contains(std::span<const std::string_view> list, std::string_view value) {
  return std::ranges::find(list, value) != list.end();
}

// Copies the views into owned strings, as the public functions and the select prompts take
// std::vector<std::string>.
std::vector<std::string> toStrings(std::span<const std::string_view> list) { return {list.begin(), list.end()}; }

// Flag and prompt values of one preflight run. The command owns it through a shared_ptr captured
// by RunE, and the flag parser writes into its members by address, so it must outlive both the
// flags and the prompt hooks bound to it.
struct preflightCSPOption {
  context::Context& ctx;
  // customerID is written by any of the three account ID flags, since all of them bind this one
  // string.
  std::string provider{}, customerID{}, instanceType{}, clusterArchitecture{}, endpoint{}, region{};
  // Run chooses between executing the script now and only saving it for the user.
  bool activateRegion = false, onboard = false, Run = false;
};

// A Yes/No select whose hook sets target to true only for the answer "Yes". When the matching flag
// was given the question is skipped and target keeps the flag's value; target is captured by
// reference, so it must outlive the Ask call.
prompt::Question yesNo(std::string_view label, bool given, bool& target) {
  return {.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
          .Label = std::string(label),
          .Skip = given,
          .PostAnswerHook = [&target](const std::string& answer) { target = answer == "Yes"; }};
}

// The onboarding question's label for the chosen provider; an unknown provider gets an empty
// label.
std::string_view onboardLabel(std::string_view provider) {
  if (provider == "aws") return messages::PREFLIGHT_CSP_PROMPT_ONBOARD_AWS;
  if (provider == "azure") return messages::PREFLIGHT_CSP_PROMPT_ONBOARD_AZURE;
  if (provider == "gcp") return messages::PREFLIGHT_CSP_PROMPT_ONBOARD_GCP;
  return {};
}

// Asks only what the flags left open, in two rounds. The provider is asked alone first because the
// second round's account ID label, region and instance type choices and onboarding label are
// computed from o.provider when that list is built; one round would build them from the provider
// as it stood before the answer.
errors::Error promptUserInputs(cli::Command& cmd, preflightCSPOption& o) {
  // Decided by the flag set's Changed state for the long name, not by whether the bound value is
  // empty.
  auto given = [&cmd](const Flag& f) { return cmd.Flags().Changed(f.Long); };
  if (auto err = o.ctx.prompts.Ask({{.Prompt = prompt::NewSimpleSelect(AvailableProviders(o.region, o.instanceType)),
                                     .Label = std::string(messages::SETUP_CSP_PROMPT_PROVIDER),
                                     .Skip = given(fc.Provider),
                                     .PostAnswerHookE = prompt::BindStr(o.provider)}}))
    return err;
  // One question covers the customer ID: giving any of the three ID flags skips it, whichever
  // provider was chosen.
  bool idGiven = given(fc.AccountID) || given(fc.SubscriptionID) || given(fc.GCPProjectID);
  return o.ctx.prompts.Ask({
      {.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
       .Label = std::string(AccountIDLabel(o.provider)),
       .Skip = idGiven,
       .PostAnswerHookE = prompt::BindStr(o.customerID)},
      {.Prompt = prompt::NewSimpleSelect(AvailableRegions(o.provider)),
       .Label = std::string(messages::SETUP_CSP_PROMPT_REGION),
       .Skip = given(fc.Region),
       .PostAnswerHookE = prompt::BindStr(o.region)},
      {.Prompt = prompt::NewSimpleSelect(AvailableInstanceTypes(o.provider)),
       .Label = std::string(messages::SETUP_CSP_PROMPT_INSTANCE),
       .Skip = given(fc.InstanceType),
       .PostAnswerHookE = prompt::BindStr(o.instanceType)},
      {.Prompt = prompt::NewSimpleSelect({"single", "ha", "vxdm"}),
       .Label = std::string(messages::PROMPT_CLUSTER_ARCH),
       .Skip = given(fc.Architecture),
       .PostAnswerHookE = prompt::BindStr(o.clusterArchitecture)},
      {.Prompt = prompt::NewSimpleSelect({"Public", "Private"}),
       .Label = std::string(messages::PREFLIGHT_CSP_PROMPT_ENDPOINT),
       .Skip = given(fc.Networking),
       .PostAnswerHookE = prompt::BindStr(o.endpoint)},
      yesNo(messages::PREFLIGHT_CSP_PROMPT_REGION_ACTIVE, given(fc.ActivateRegion), o.activateRegion),
      yesNo(onboardLabel(o.provider), given(fc.Onboard), o.onboard),
      yesNo(messages::PREFLIGHT_CSP_PROMPT_RUN, given(fc.Run), o.Run),
  });
}

// Flag values are validated before prompting; prompted values are not checked again here. Endpoint
// and architecture are only validated when given.
errors::Error runPreflight(cli::Command& cmd, preflightCSPOption& o) {
  if (auto err = ValidateCSPData(o.provider, o.region, o.instanceType)) return err;
  if (!o.endpoint.empty())
    if (auto err = validation::Network(o.endpoint)) return err;
  if (!o.clusterArchitecture.empty())
    if (auto err = validation::Architecture(o.clusterArchitecture)) return err;
  if (auto err = promptUserInputs(cmd, o)) return err;

  std::string script;
  // The chosen provider's pre-flight script is fetched through the context's download client and
  // script repository; a download error ends the run before anything is saved or executed.
  if (auto err = scripts::DownloadScriptFromRemote(*o.ctx.downloadClient(), o.ctx.scripts(), o.provider,
                                                   kPreflightScript, script))
    return err;
  // Aggregate initialisation is positional, so these values must follow the member order of
  // PreflightInputs.
  PreflightInputs in{o.customerID, o.region,         o.instanceType, o.clusterArchitecture,
                     o.endpoint,   o.activateRegion, o.onboard};
  auto args = PreflightArgs(in);
  // With --run the script is executed with the built arguments, and RunScript's error is what the
  // command returns.
  if (o.Run) {
    int status = 0;
    return scripts::RunScript(script, args, status);
  }
  // Without --run the script is saved in the working directory, and the message on stderr gives
  // that directory and the joined arguments so the user can run it by hand.
  std::string dir;
  if (auto err = WorkingDir(dir)) return err;
  if (auto err = SaveScripts(dir, {{kPreflightScript, script}})) return err;
  cmd.ErrOrStderr() << fmt::Sprintf(messages::PREFLIGHT_CSP_OUTPUT, dir, JoinArgs(args));
  return {};
}

}  // namespace

// Regions of a provider in table order; empty for an unknown or empty provider, which leaves the
// region select with no choices.
std::vector<std::string> AvailableRegions(std::string_view provider) {
  const auto* l = listsOf(provider);
  return l ? toStrings(l->regions) : std::vector<std::string>{};
}

std::vector<std::string> AvailableInstanceTypes(std::string_view provider) {
  const auto* l = listsOf(provider);
  return l ? toStrings(l->instanceTypes) : std::vector<std::string>{};
}

// Empty values are not checked. A given provider must pass CheckProvider; region and instance type
// are then checked against that provider's lists, or against every provider's lists when it has
// none. For example, region eastus passes with no provider, because the Azure list holds it, but
// fails with provider aws.
errors::Error ValidateCSPData(const std::string& provider, const std::string& region, const std::string& instanceType) {
  if (!provider.empty())
    if (auto err = CheckProvider(provider)) return err;
  const auto* own = listsOf(provider);
  // True when any provider's list, chosen by the member pointer such as &ProviderLists::regions,
  // holds the value.
  auto anyList = [](std::string_view value, auto member) {
    return std::ranges::any_of(kLists, [&](const ProviderLists& l) { return contains(l.*member, value); });
  };
  if (!region.empty()) {
    if (own && !contains(own->regions, region)) return fmt::Errorf("the region %q is invalid for %q", region, provider);
    if (!own && !anyList(region, &ProviderLists::regions)) return fmt::Errorf("the region %q is invalid", region);
  }
  if (!instanceType.empty()) {
    if (own && !contains(own->instanceTypes, instanceType))
      return fmt::Errorf("the instance type %q is invalid for %q", instanceType, provider);
    if (!own && !anyList(instanceType, &ProviderLists::instanceTypes))
      return fmt::Errorf("the instance type %q is invalid", instanceType);
  }
  return {};
}

// Narrows the provider select from values already given. With neither value it offers every
// supported provider. Otherwise the instance type is searched first, then the region, and the
// first provider in kLists whose list holds the value is the only choice; region us-central1 alone
// yields {gcp}. A value found in no list yields an empty list.
std::vector<std::string> AvailableProviders(const std::string& region, const std::string& instanceType) {
  if (region.empty() && instanceType.empty()) return SupportedProviderIDs();
  for (const auto& l : kLists)
    if (contains(l.instanceTypes, instanceType)) return {std::string(l.provider)};
  for (const auto& l : kLists)
    if (contains(l.regions, region)) return {std::string(l.provider)};
  return {};
}

// Builds the script's command line: options first, then the customer ID and region as the last two
// arguments. vxdm is passed as eha, and the endpoint goes through core::ToLower. For instance type
// r5.large, architecture vxdm, region activation on, customer ID 123 and region us-east-1, the
// result is --instance-type r5.large --cluster-architecture eha --activate-region 123 us-east-1.
std::vector<std::string> PreflightArgs(const PreflightInputs& in) {
  std::vector<std::string> args;
  if (!in.instanceType.empty()) args.insert(args.end(), {"--instance-type", in.instanceType});
  if (!in.clusterArchitecture.empty())
    args.insert(args.end(),
                {"--cluster-architecture", in.clusterArchitecture == "vxdm" ? "eha" : in.clusterArchitecture});
  if (!in.endpoint.empty()) args.insert(args.end(), {"--endpoint", core::ToLower(in.endpoint)});
  if (in.activateRegion) args.push_back("--activate-region");
  if (in.onboard) args.push_back("--onboard");
  // These two are appended even when empty, so the script always finds the customer ID and region
  // at the end.
  args.insert(args.end(), {in.customerID, in.region});
  return args;
}

std::unique_ptr<cli::Command> PreflightCSP(context::Context& ctx) {
  // Shared ownership lets the RunE lambda keep the options alive after this function returns,
  // while the flags hold raw pointers into them.
  auto o = std::make_shared<preflightCSPOption>(preflightCSPOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>(
      "preflight --provider --region { --account-id | --subscription-id | --gcp-project-id } [--instance-type] "
      "[--cluster-architecture] [--networking] [--activate-region] [--onboard]",
      "Preflight check for CSP region suitability for PG cluster creation.");
  cmd->Long =
      "This command is utilized as a preflight check \nto verify if the designated cloud service provider (CSP) region "
      "\n"
      "in your subscription or account fulfills the requirement \nfor creating the PostgreSQL cluster for Skyherd.\n";
  cmd->Example =
      std::string(definitions::ModuleName) +
      " cloud-provider preflight --provider aws --account-id 000000000000 --region us-east-1 --instance-type "
      "r5.large --cluster-architecture single --networking public --activate-region --onboard";
  auto& flags = cmd->Flags();
  // Help lists the flags in the order they are declared below rather than sorted.
  flags.SortFlags = false;
  flags.StringVar(&o->provider, std::string(fc.Provider.Long), std::string(fc.Provider.Short), "",
                  "The cloud service provider");
  // The three ID flags write the same string, so when more than one is given the one the parser
  // sets last holds.
  flags.StringVar(&o->customerID, std::string(fc.AccountID.Long), "", "",
                  "The id of AWS account which you are going to setup. Only valid when --provider=aws");
  flags.StringVar(&o->customerID, std::string(fc.SubscriptionID.Long), "", "",
                  "The id of Azure subscription which you are going to setup. Only valid when --provider=azure");
  flags.StringVar(&o->customerID, std::string(fc.GCPProjectID.Long), "", "",
                  "The GCP project ID that will be used by Skyherd. Only valid when --provider=gcp");
  flags.StringVar(&o->region, std::string(fc.Region.Long), std::string(fc.Region.Short), "",
                  "CSP region for Skyherd deployment");
  flags.StringVar(&o->instanceType, std::string(fc.InstanceType.Long), "", "",
                  "CSP VM instance for Skyherd cluster, e.g., e2s_v3");
  flags.StringVar(&o->clusterArchitecture, std::string(fc.Architecture.Long), std::string(fc.Architecture.Short), "",
                  "Defines the Cluster architecture");
  flags.StringVar(&o->endpoint, std::string(fc.Networking.Long), std::string(fc.Networking.Short), "",
                  "Network endpoint flavor for Skyherd cluster");
  flags.BoolVar(&o->activateRegion, std::string(fc.ActivateRegion.Long), "", false,
                "Include region activation, if no clusters exist in region");
  flags.BoolVar(&o->onboard, std::string(fc.Onboard.Long), std::string(fc.Onboard.Short), false,
                "Check if the user and azure subscription or aws account are configured appropriately");
  flags.BoolVar(&o->Run, std::string(fc.Run.Long), std::string(fc.Run.Short), false,
                "By default, this command only download script and format the script with parameters you passed in, "
                "you can review the script but still need to manually run. With --run flag, preflight command will "
                "help you executes the setup steps automatically.");
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::InputCheck(ctx));
  // Positional arguments are rejected; every input comes from flags or prompts.
  cmd->Args = cli::NoArgs();
  cmd->RunE = [o](cli::Command& self, const cli::Args&) { return runPreflight(self, *o); };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
