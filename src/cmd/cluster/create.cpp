// cluster create: a single-node or high-availability cluster from a configuration file or from
// questions, with the key-permission instructions when a customer encryption key is used.
#include <chrono>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/create_prompts.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/utils/backoff.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cluster {
namespace {

using namespace std::chrono_literals;

// The top-level keys handed to common::ReadConfigFile, together with kFileRules, when
// --config-file is given.
constexpr std::string_view kFileKeys[] = {
    "clusterArchitecture",
    "haStandbyReplicas",
    "provider",
    "cspSubscriptionIDs",
    "serviceAccountIds",
    "clusterName",
    "password",
    "tags",
    "iamAuthentication",
    "postgresType",
    "postgresVersion",
    "region",
    "instanceType",
    "volumeType",
    "volumeProperties",
    "volumePropertySize",
    "volumePropertyIOPS",
    "networking",
    "allowIpRangeMap",
    "readOnlyWorkloads",
    "pgConfigMap",
    "backupRetentionPeriod",
    "customMaintenanceWindow",
    "superuserAccess",
    "pgvector",
    "postGIS",
    "pgBouncer",
    "pgBouncerRWSettings",
    "pgBouncerROSettings",
    "clusterType",
    "tdeKey",
};

// Rules checked against the file's fields. Only these ten keys carry a rule, so keys such as tags,
// pgBouncer or tdeKey are accepted without one here.
constexpr validation::FieldRules kFileRules[] = {
    {"clusterArchitecture", "required"},
    {"provider", "required"},
    {"clusterName", "required"},
    {"password", "gte=12"},
    {"postgresType", "required"},
    {"postgresVersion", "required"},
    {"region", "required"},
    {"instanceType", "required"},
    {"volumeType", "required"},
    {"networking", "required"},
};

// The interactive steps, in the order passed to BatchCustom. Later steps read answers that earlier
// ones store: the architecture answer decides whether the two HA questions are asked and filters
// the provider, Postgres type and version lists. The provider answer chooses which regions
// promptRegion lists.
const std::vector<common::BatchOpt>& createSteps() {
  // A function-local static, built on the first call and shared by every later call.
  static const std::vector<common::BatchOpt> steps = {
      {{}, promptArchitectureInfoCreateCluster},
      {{}, promptHAReplicas},
      {{}, promptReadOnlyConnections},
      {{}, promptProvider},
      {{}, promptClusterName},
      {{}, promptClusterPassword},
      {{}, common::PromptIAMInfoCreate},
      {{}, promptPGInfoCreateCluster},
      {{}, promptRegion},
      {{}, common::PromptInstanceTypeCreate},
      {{}, common::PromptVolumeInfo},
      {{}, common::PromptNetworkingInfo},
      {{}, common::PromptCSPSubscriptionID},
      {{}, common::PromptServiceAccountIds},
      {{}, common::PromptPGConfigCreate},
      {{}, common::PromptBackupRetentionPeriodCreate},
      {{}, common::PromptCustomMaintenanceWindow},
      {{}, common::PromptSuperuserAccessCreate},
      {{}, common::PromptPgvectorCreate},
      {{}, common::PromptPostGISCreate},
      {{}, common::PromptTDEKeyCreate},
      {{}, common::PromptPgBouncerCreate},
  };
  return steps;
}

// Fills the option record, either from the file or from questions, before run builds the payload.
errors::Error complete(createOption& o, context::Context& ctx) {
  // start must come first: it makes the fresh Options record and the client that both branches
  // below write into, and it clears any payload from an earlier execution.
  o.start(ctx, definitions::SubCommandCluster);
  auto& opts = *o.Options;
  // A configuration file wins outright: when one is named, no question is asked, including the
  // PgBouncer settings and tags below.
  if (!o.ConfigFile.empty()) return common::ReadConfigFile(o.ConfigFile, kFileKeys, kFileRules, opts);
  common::OverideParams none;
  // The first error from any step is returned at once and skips the remaining questions here.
  if (auto err = common::BatchCustom(o, &none, createSteps())) return err;
  // The PgBouncer read-write and read-only settings are asked after the batch, read-write first.
  // Each gets its own label and an override that names the operation.
  const std::pair<std::string_view, std::string_view> settings[] = {
      {messages::PROMPT_PGBOUNCER_RW_CONFIG, "read-write"},
      {messages::PROMPT_PGBOUNCER_RO_CONFIG, "read-only"},
  };
  for (const auto& [label, operation] : settings) {
    common::OverideParams over;
    over.PgBouncerSettingsOperation = std::string(operation);
    if (auto err = common::PromptPgBouncerSettingsCreate(o, {std::string(label)}, &over)) return err;
  }
  // Tags come last and are appended to opts.Tags.
  return askTags(ctx, opts);
}

// False both when PgIdentity is absent and when it is an empty string, so the polling loop treats
// either as not yet ready.
bool hasIdentity(const apiv3::ClusterDetail& c) { return c.PgIdentity && !c.PgIdentity->empty(); }

// Reads the new cluster until the service names the identity that needs rights on the key, and
// gives the provider's instructions for granting them.
errors::Error getTDEInfo(context::Context& ctx, std::ostream& out, const std::string& id, std::string& info) {
  auto& api = *ctx.ClientV3()->ClustersApi;
  auto r = api.GetCluster(ctx.Ctx(), id);
  if (r.err) return r.err;
  // The backoff's Wait decides how many more reads are made. Sleeping goes through ctx.Sleep
  // instead of the backoff's own sleep.
  auto backoff = utils::NewBackoff(1s, 10);
  backoff.sleep = ctx.Sleep;
  // A response without Data counts as a cluster with no identity, so polling goes on.
  apiv3::ClusterDetail cluster = r.value.Data ? *r.value.Data : apiv3::ClusterDetail{};
  // Each pass reads again first and only then waits, so the first re-read follows the initial read
  // without a pause. An error from any read ends the function with that error and leaves info
  // unchanged.
  while (!hasIdentity(cluster)) {
    r = api.GetCluster(ctx.Ctx(), id);
    if (r.err) return r.err;
    cluster = r.value.Data ? *r.value.Data : apiv3::ClusterDetail{};
    // When the backoff is exhausted, a note goes to out and the loop ends. The function still
    // succeeds and formats whatever identity it last saw.
    if (!backoff.Wait()) {
      out << "Max attempts reached for finding TDE PgIdentity\n";
      break;
    }
  }
  // An absent identity is shown as "unknown".
  std::string identity = fmt::Printable(cluster.PgIdentity.value_or("unknown"));
  // A missing Provider gives an empty id, which matches none of the branches below and keeps the
  // generic format.
  std::string provider = cluster.Provider ? cluster.Provider->CloudProviderId : "";
  std::string_view format = "unknown provider with pgIdentity %v";
  // Each provider is matched under both its plain id and its "hsky:" form; for example, "hsky:gcp"
  // picks the GCP instructions.
  if (provider == "aws" || provider == "hsky:aws") format = messages::INFO_CREATE_CLUSTER_WITH_TDE_KEY_AWS;
  if (provider == "azure" || provider == "hsky:azure") format = messages::INFO_CREATE_CLUSTER_WITH_TDE_KEY_AZURE;
  if (provider == "gcp" || provider == "hsky:gcp") format = messages::INFO_CREATE_CLUSTER_WITH_TDE_KEY_GCP;
  // The identity fills the single placeholder of whichever format was chosen.
  info = fmt::Sprintf(format, identity);
  return {};
}

// Turns the filled options into a creation request, sends it after confirmation and reports the
// new id.
errors::Error run(createOption& o, context::Context& ctx, cli::Command& cmd) {
  auto& base = o.BaseClusterOption;
  // The builders are taken from the current Options on each execution, so BuildPayload sees the
  // answers just gathered by complete.
  base.BuildPayloadFns = base.AllBuilders(*o.Options);
  if (auto err = base.BuildPayload(o.payload)) return err;
  // A declined confirmation ends the command without an error and without any API call.
  if (!confirmCreate(ctx, cmd.ErrOrStderr(), o.payload.ClusterName)) return {};
  auto r = o.Client->ClustersApi->CreateCluster(ctx.Ctx(), apiv3::ToValue(o.payload));
  if (r.err) return r.err;
  // An empty id is printed when the response carries no Data.
  std::string id = r.value.Data ? r.value.Data->ClusterId : "";
  std::string info;
  // Only a request with a key id waits for the identity and prints the key-permission
  // instructions.
  if (o.payload.KeyId) {
    // The cluster exists whatever happens next: its id is shown before any error.
    if (auto err = getTDEInfo(ctx, cmd.OutOrStdout(), id, info)) {
      printCreated(ctx, cmd.ErrOrStderr(), definitions::SubCommandCluster, id);
      return err;
    }
  }
  // info is empty unless a key id was given, in which case it holds the provider's instructions.
  printCreated(ctx, cmd.ErrOrStderr(), definitions::SubCommandCluster, id, info);
  return {};
}

}  // namespace

// Builds the cluster create command; the same option record serves every execution.
std::unique_ptr<cli::Command> CreateClusterCmd(context::Context& ctx) {
  // RunE below captures this shared pointer, so the record whose ConfigFile the flag writes into
  // lives as long as the command. ctx is captured by reference and must outlive the command.
  auto opt = std::make_shared<createOption>();
  auto cmd = newCreateCommand(
      ctx, *opt, "Create cluster",
      fmt::Sprintf("Create a Skyherd Postgresql cluster. The cluster configurations and database configurations\n"
                   "can be set by a configuration file in YAML format, the configuration file specification is as \n"
                   "below. Alternatively, CLI can guide you through the cluster and database configuration setting\n"
                   "in an interactive mode if you didn't specify the configuration file. To turn on the interactive\n"
                   "mode, run \"%s config set interactive_mode on\".\n%s",
                   definitions::ModuleName, messages::CREATE_CLUSTER_CONFIG_SAMPLE),
      "Path to the cluster config yaml file, use \u2018cluster create --help\u2019 to check the config file "
      "specification.");
  cmd->Aliases = {"cc"};
  cmd->Example = fmt::Sprintf("%[1]v cluster create\n%[1]v cluster create --config-file path_to_config_file.yaml",
                              definitions::ModuleName);
  // Positional arguments are rejected; everything comes from the flag or the prompts.
  cmd->Args = cli::NoArgs();
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) -> errors::Error {
    // complete must run before run, because run reads the Options that start and the prompts fill.
    if (auto err = complete(*opt, ctx)) return err;
    return run(*opt, ctx, self);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
