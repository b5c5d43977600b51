// analytics create: an analytics cluster from a configuration file or from questions.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "cmd/cluster/create_prompts.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Keys of the configuration file that analytics create reads. ReadConfigFile skips any other key
// the file holds, so a setting missing from this list, such as volumeType or clusterArchitecture,
// never reaches the options even when the file gives it.
constexpr std::string_view kAnalyticsFileKeys[] = {
    "provider",
    "cspSubscriptionIDs",
    "clusterName",
    "password",
    "postgresType",
    "postgresVersion",
    "region",
    "instanceType",
    "networking",
    "allowIpRangeMap",
    "backupRetentionPeriod",
    "customMaintenanceWindow",
    "tags",
    "serviceAccountIds",
    "iamAuthentication",
};

// Rules checked against the whole decoded file before any value is copied. Seven keys are marked
// required and the password is held to gte=12. A file that breaks any rule leaves the options
// untouched.
constexpr validation::FieldRules kAnalyticsFileRules[] = {
    {"provider", "required"},     {"clusterName", "required"},     {"password", "gte=12"},
    {"postgresType", "required"}, {"postgresVersion", "required"}, {"region", "required"},
    {"instanceType", "required"}, {"networking", "required"},
};

// The questions asked, in this order, when no configuration file is given. The list is built once
// on the first call and the same vector is returned on every later call.
const std::vector<common::BatchOpt>& analyticsCreateSteps() {
  static const std::vector<common::BatchOpt> steps = {
      {{}, promptProvider},
      {{}, promptRegion},
      {{}, promptClusterName},
      {{}, promptClusterPassword},
      {{}, promptPGInfoCreateCluster},
      {{}, common::PromptInstanceTypeCreate},
      {{}, common::PromptNetworkingInfo},
      {{}, common::PromptCSPSubscriptionID},
      {{}, common::PromptBackupRetentionPeriodCreate},
      {{}, common::PromptCustomMaintenanceWindow},
  };
  return steps;
}

// Fills o.Options in one of two ways, chosen only by whether a configuration file path was given.
// With a file, no question is asked, tags included. Without one, the batch of steps runs and then
// askTags.
errors::Error completeAnalytics(createOption& o, context::Context& ctx) {
  o.start(ctx, "analytical");
  auto& opts = *o.Options;
  // This is set before either path runs. Because clusterArchitecture is not among
  // kAnalyticsFileKeys, a configuration file cannot change it.
  opts.ClusterArchitecture = "single";
  if (!o.ConfigFile.empty()) return common::ReadConfigFile(o.ConfigFile, kAnalyticsFileKeys, kAnalyticsFileRules, opts);
  common::OverideParams none;
  // An error from any step stops the questions, and tags are then not asked.
  if (auto err = common::BatchCustom(o, &none, analyticsCreateSteps())) return err;
  return askTags(ctx, opts);
}

// The analytics body: the members of the filled create body that an analytics cluster takes.
apiv3::CreateAnalyticalCluster analyticalBody(const apiv3::CreateCluster& b, bool iamAuthentication) {
  // Members are copied one by one. Any member of the filled create body not listed here is not
  // sent for an analytics cluster.
  apiv3::CreateAnalyticalCluster a;
  a.AllowedIpRanges = b.AllowedIpRanges;
  a.BackupRetentionPeriod = b.BackupRetentionPeriod;
  a.ClusterName = b.ClusterName;
  // The type is fixed here whatever the filled body holds.
  a.ClusterType = "analytical";
  // IAM authentication asked for in the file is sent, never dropped.
  if (iamAuthentication) a.CspAuth = true;
  a.InstanceType = b.InstanceType;
  a.MaintenanceWindow = b.MaintenanceWindow;
  a.Password = b.Password;
  a.PeAllowedPrincipalIds = b.PeAllowedPrincipalIds;
  a.PgType = b.PgType;
  a.PgVersion = b.PgVersion;
  a.PrivateNetworking = b.PrivateNetworking;
  a.Provider = b.Provider;
  a.Region = b.Region;
  a.ServiceAccountIds = b.ServiceAccountIds;
  a.Tags = b.Tags;
  return a;
}

// The payload is filled from the completed options, then the user confirms, then one create
// request is sent and the new cluster's id is printed.
errors::Error runAnalyticsCreate(createOption& o, context::Context& ctx, cli::Command& cmd) {
  auto& base = o.BaseClusterOption;
  const auto& opts = *o.Options;
  // These are the fill steps that BuildPayload uses to fill o.payload from opts. A setting with no
  // step here never reaches the payload.
  base.BuildPayloadFns = {base.FillClusterCommonDetails(opts),
                          base.FillClusterArchitecture(opts),
                          base.FillNetworking(opts),
                          base.FillCustomMaintenanceWindow(opts),
                          base.FillBackupRetentionPeriod(opts),
                          base.FillCSPSubscriptionIDs(opts),
                          base.FillServiceAccountIds(opts),
                          base.FillTags(opts)};
  if (auto err = base.BuildPayload(o.payload)) return err;
  // A declined confirmation ends the command with no error and without sending any request.
  if (!confirmCreate(ctx, cmd.ErrOrStderr(), o.payload.ClusterName)) return {};
  // CspAuth comes only from this argument, so the IAM choice is read from the options rather than
  // from the payload.
  auto body = analyticalBody(o.payload, opts.IamAuthentication);
  auto r = o.Client->ClustersApi->CreateCluster(ctx.Ctx(), apiv3::ToValue(body));
  if (r.err) return r.err;
  // If the response carries no Data, an empty id is printed.
  printCreated(ctx, cmd.ErrOrStderr(), definitions::SubCommandAnalyticalCluster,
               r.value.Data ? r.value.Data->ClusterId : "");
  return {};
}

}  // namespace

// The options live in a shared pointer so that the RunE closure keeps them alive after this
// function returns.
std::unique_ptr<cli::Command> CreateAnalyticalClusterCmd(context::Context& ctx) {
  auto opt = std::make_shared<createOption>();
  auto cmd = newCreateCommand(
      ctx, *opt, "Create analytics cluster",
      fmt::Sprintf("Create a Skyherd analytics cluster. The cluster configurations\n"
                   "can be set by a configuration file in YAML format, the configuration file specification is as\n"
                   "below. Alternatively, CLI can guide you through the cluster configuration setting\n"
                   "in an interactive mode if you didn't specify the configuration file. To turn on the interactive\n"
                   "mode, run \"%s config set interactive_mode on\".\n%s",
                   definitions::ModuleName, messages::CREATE_ANALYTICAL_CONFIG_SAMPLE),
      "Path to the cluster config yaml file, use \u2018analytics create --help\u2019 to check the config file "
      "specification.");
  // Options are completed before anything is built. A failure while reading the file or answering
  // questions returns before any payload or request.
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) -> errors::Error {
    if (auto err = completeAnalytics(*opt, ctx)) return err;
    return runAnalyticsCreate(*opt, ctx, self);
  };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
