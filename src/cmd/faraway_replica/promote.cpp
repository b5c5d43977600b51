// faraway-replica promote: turns a faraway replica into a standalone cluster. The replica's
// settings are the defaults; given flags, then (in interactive mode) answers, replace them.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/defaults.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/restore.hpp"
#include "cmd/cluster/common/steps.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/faraway_replica/faraway_replica.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::faraway_replica {
namespace {

namespace common = cluster::common;

// The refusal of a cluster that is not a faraway replica, worded as the service's refusal is shown.
constexpr std::string_view kNotAReplica = "failed to promote the given cluster, it is not a faraway replica";

// The values of the flags that are not bound to the finder: restore's record.
using FlagsStore = common::RestoreFlags;

// The state the prompt steps and validators reach through ClusterServ.
struct promptPromoteFarawayReplica : common::ClusterDetails {};

// Shared through a shared_ptr by the flag bindings and the RunE closure, so the values the parser
// writes are the same ones runPromote later reads.
struct promoteOption {
  // Filled by the bindings in addPromoteFlags; defaultsFor turns it into field values, but only
  // flags the user actually changed are applied.
  FlagsStore flags;
  // Its fetcher's ClusterID and its search fields are bound to --id, --provider, --region and
  // --name; Fetch turns them into the replica's details.
  std::shared_ptr<common::Finder> finder;
};

// The replica's settings as the starting point of the promoted cluster: what a restore inherits,
// as a cluster of the replica's networking, without superuser access unless asked for.
common::ClusterOptions seedFromReplica(const apiv3::ClusterDetail& r) {
  common::ClusterOptions o;
  // Fills o from the replica first, so the three assignments below override anything it set there.
  common::SeedFromSource(r, o);
  // The promoted cluster is standalone, so its type is "cluster"; the prompts' override and
  // buildBody both use this value.
  o.ClusterType = "cluster";
  o.PrivateNetworking = r.PrivateNetworking;
  // Off by default; only a changed --superuser-access flag or the interactive prompt can turn it
  // on.
  o.SuperuserAccess = false;
  return o;
}

// The per-flag defaults: the option field each flag writes and the value it carries.
common::DefaultsMap defaultsFor(common::ClusterOptions& o, const FlagsStore& f) {
  // Each long flag name maps to a pair of a pointer into o and the value that flag carries; the
  // pointers mean o must outlive the returned map.
  const auto& fc = common::FlagConsts;
  auto key = [](const auto& flag) { return std::string(flag.Long); };
  // A pg-config text that does not parse becomes an empty list here instead of an error.
  auto pgConfig = common::ParsePGConfig(f.PgConfig).value_or(std::vector<apiv3::ArrayOfNameValueObjectsInner>{});
  // Networking is stored as a bool: "private" in any letter case gives true, and every other
  // value, including an empty one, gives false.
  return {
      {key(fc.NewName), {&o.ClusterName, f.Name}},
      {key(fc.InstanceType), {&o.InstanceType, f.InstanceTypeId}},
      {key(fc.VolumeType), {&o.VolumeType, f.VolumeTypeId}},
      {key(fc.VolumeProperties), {&o.VolumeProperties, f.VolumePropertiesId}},
      {key(fc.VolumeSize), {&o.VolumePropertySize, f.VolumePropertySize}},
      {key(fc.VolumeIops), {&o.VolumePropertyIOPS, std::to_string(f.VolumePropertyIOPS)}},
      {key(fc.CidrBlocks), {&o.AllowIpRangeMap, common::ParseCIDRBlocks(f.CIDRBlocks)}},
      {key(fc.PgConfig), {&o.PgConfigMap, pgConfig}},
      {key(fc.BackupRetentionPeriod), {&o.BackupRetentionPeriod, f.BackupRetentionPeriod}},
      {key(fc.ReadOnlyWorkloads), {&o.ReadOnlyConnections, f.ReadOnlyConn}},
      {key(fc.ServiceAccountIDs), {&o.ServiceAccountIds, f.ServiceAccountIds}},
      {key(fc.IamAuth), {&o.CspAuth, f.IamAuthentication}},
      {key(fc.CspSubscriptionIDs), {&o.CspSubscriptionIDs, f.CspSubscriptionIDs}},
      {key(fc.SuperuserAccess), {&o.SuperuserAccess, f.SuperuserAccess}},
      {key(fc.Networking), {&o.PrivateNetworking, common::Lower(f.Networking) == "private"}},
      {key(fc.Tags), {&o.Tags, common::ParseTags(f.Tags)}},
  };
}

// Runs the interactive steps in the listed order over the options that flags have already filled,
// then asks for tags last; the first failing step stops the rest.
errors::Error askPromoteSteps(promptPromoteFarawayReplica& state, context::Context& ctx) {
  namespace m = messages;
  auto& o = state.GetClusterOptions();
  auto labels = [](std::initializer_list<std::string_view> l) { return std::vector<std::string>(l.begin(), l.end()); };
  // The override points at the options' own region and networking fields, not at copies, so a step
  // sees any value an earlier step or flag wrote.
  common::OverideParams over;
  over.RegionID = &o.Region;
  over.PrivateNetworking = &o.PrivateNetworking;
  // Matches the type set in seedFromReplica, so the steps treat the target as a standalone
  // cluster.
  over.ClusterType = "cluster";
  auto err = common::BatchCustom(
      state, &over,
      {
          {labels({m::PROMOTE_REPLICA_PROMPT_CLUSTER_NAME}), common::PromptNewName},
          {labels({m::PROMOTE_REPLICA_PROMPT_CLUSTER_ARCHITECTURE}), common::PromptArchitecture},
          {labels({m::PROMPT_HA_REPLICAS, m::READ_ONLY_CONNECTIONS_PROMPT}), common::PromptHaReplicas},
          {labels({m::PROMOTE_REPLICA_PROMPT_PASSWORD}), common::PromptPassword},
          {labels({m::RESTORE_IAM_AUTHENTICATION_PROMPT}), common::PromptIAMInfo},
          {labels({m::RESTORE_CLUSTER_PROMPT_REGION, m::RESTORE_CLUSTER_PROMPT_INTSANCE}), common::PromptInstanceType},
          {labels({m::RESTORE_CLUSTER_PROMPT_REGION, m::PROMPT_VOLUME_TYPE}), common::PromptVolumeType},
          {labels({m::PROMPT_VOLUME_PROP, m::PROMPT_VOLUME_SiZE, m::PROMPT_VOLUME_IOPS}),
           common::PromptVolumeProperties},
          {labels({m::PROMPT_NETWORK}), common::PromptNetworking},
          {{}, common::PromptCSPSubscriptionIDRestore},
          {{}, common::PromptServiceAccountIdsRestore},
          {labels({m::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR, m::RESTORE_CLUSTER_PROMPT_CIDR}), common::PromptIPRanges},
          {labels({m::RESTORE_CLUSTER_PROMPT_PG_CONFIG}), common::PromptPGConfig},
          {labels({m::RESTORE_CLUSTER_PROMPT_BACKUP_RETENTION}), common::PromptBackupRetentionPeriod},
          {labels({m::RESTORE_SUPERUSER_ACCESS_PROMPT}), common::PromptSuperuserAccess},
      });
  // Tags are asked only after every batch step has succeeded.
  if (err) return err;
  return common::PromptRestoreTags(ctx, o);
}

// Copies the final options into the promote request; list and text fields that are absent or empty
// are left unset in the body instead of being sent as empty values.
apiv3::PromoteFarawayReplica buildBody(common::ClusterOptions& o) {
  apiv3::PromoteFarawayReplica body;
  // An unset cluster type is sent as an empty string.
  body.ClusterType = o.ClusterType.value_or("");
  body.Password = o.Password;
  body.ClusterName = o.ClusterName;
  // Architecture id and node count travel together in one nested object.
  body.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
      apiv3::ClusterArchitecture2{.ClusterArchitectureId = o.ClusterArchitecture, .Nodes = o.ClusterNodes});
  body.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{.InstanceTypeId = o.InstanceType});
  body.CspAuth = o.CspAuth;
  // Service account ids are copied only when present; otherwise the body keeps its default.
  if (o.ServiceAccountIds) body.ServiceAccountIds = *o.ServiceAccountIds;
  body.AllowedIpRanges = o.AllowIpRangeMap.ToAPI();
  body.Storage = std::make_shared<apiv3::Storage>(apiv3::Storage{.Iops = o.VolumePropertyIOPS,
                                                                 .Size = o.VolumePropertySize,
                                                                 .Throughput = o.VolumeThroughput,
                                                                 .VolumePropertiesId = o.VolumeProperties,
                                                                 .VolumeTypeId = o.VolumeType});
  // The CSP subscription ids are sent under the private-endpoint principal field.
  if (o.CspSubscriptionIDs) body.PeAllowedPrincipalIds = *o.CspSubscriptionIDs;
  body.PgConfig = o.PgConfigMap.ToAPI();
  // An empty retention period is left out of the body.
  if (!o.BackupRetentionPeriod.empty()) body.BackupRetentionPeriod = o.BackupRetentionPeriod;
  body.ReadOnlyConnections = o.ReadOnlyConnections;
  body.PrivateNetworking = o.PrivateNetworking;
  body.SuperuserAccess = o.SuperuserAccess;
  // Tags are converted only when at least one exists.
  if (!o.Tags.empty()) body.Tags = common::ToAPI(o.Tags);
  return body;
}

// Fetches the replica, refuses any other cluster type, seeds options from it, applies changed
// flags, validates, asks questions in interactive mode, confirms and sends the request. Each
// failure returns at once.
errors::Error runPromote(promoteOption& o, context::Context& ctx, cli::Command& cmd) {
  apiv3::ClusterDetail replica;
  // Uses --id, or the search flags, to resolve which replica to promote.
  if (auto err = o.finder->fetcher.Fetch(replica)) return err;
  // Only a faraway replica can be promoted; anything else is refused before a question or a request.
  if (replica.ClusterType != "faraway_replica") return errors::New(std::string(kNotAReplica));

  promptPromoteFarawayReplica state;
  state.Client = ctx.ClientV3();
  state.CloudProviders = state.Client->CloudProvidersApi;
  state.Ctx = &ctx;
  state.Flags = &cmd.Flags();
  // The prompt steps and validators read the source cluster and options through the shared state.
  state.SourceCluster = std::make_shared<apiv3::ClusterDetail>(replica);
  state.Options = std::make_shared<common::ClusterOptions>(seedFromReplica(replica));
  // opts refers to the object state.Options owns, so the defaults map, the validators, the prompts
  // and buildBody all act on that one object.
  auto& opts = *state.Options;

  // Only changed flags are visited, so unset flags keep the replica's seeded values; for example
  // --networking private sets PrivateNetworking to true whatever the replica had.
  auto defaults = defaultsFor(opts, o.flags);
  auto visit = common::VisitorFunc(defaults);
  for (const auto& flag : cmd.Flags().All())
    if (flag->Changed) visit(*flag);

  // A replica with no architecture gives an empty id and 0 nodes to the validator.
  std::string arch = replica.ClusterArchitecture ? replica.ClusterArchitecture->ClusterArchitectureId : "";
  double nodes = replica.ClusterArchitecture ? replica.ClusterArchitecture->Nodes : 0;
  // Validation runs after flags are applied and before any prompt, so it checks the flag-derived
  // values.
  if (auto err = common::ValidateCluster(state, arch, opts.PrivateNetworking, cmd.Flags(), nodes)) return err;
  if (auto err = common::ValidateRestoreBackupRetentionPeriod(state, cmd.Flags())) return err;
  if (auto err = common::ValidateNetworking(cmd.Flags())) return err;

  // In interactive mode the questions may still change values that passed validation.
  if (ctx.prompts.InteractiveModeEnabled())
    if (auto err = askPromoteSteps(state, ctx)) return err;

  // Declining the confirmation returns no error and sends no request.
  auto body = buildBody(opts);
  if (!cmdutil::Confirmed(ctx, cmd.ErrOrStderr(), messages::CONFIRM_PROMOTE_CLUSTER, messages::ABORT_PROMOTE_CLUSER))
    return {};
  // The request goes to the replica's own id with the body built above.
  auto r = state.Client->ClustersApi->UpgradeClusterToFarawayReplica(ctx.Ctx(), body, replica.ClusterId);
  if (r.err) return r.err;
  // A response without Data prints an empty cluster id.
  std::string id = r.value.Data ? r.value.Data->ClusterId : "";
  common::PrintStarted(ctx, cmd.ErrOrStderr(), messages::STARTED_PROMOTE_CLUSTER, messages::SHOW_CLUSTER_ID,
                       definitions::SubCommandCluster, id);
  return {};
}

// The flags in help order: the finder's, then the settings of the promoted cluster.
void addPromoteFlags(cli::FlagSet& flags, promoteOption& o) {
  // With sorting turned off, help lists flags in the order they are registered here.
  const auto& t = common::kPromoteFlags;
  auto& f = o.flags;
  common::AddFlag add{flags};
  // --id goes straight to the fetcher; the next three flags fill the search fields.
  add.Text(t.ID, &o.finder->fetcher.ClusterID);
  add.Text(t.Provider, &o.finder->search.Provider);
  add.Text(t.Region, &o.finder->search.Region);
  add.Text(t.Name, &o.finder->search.Name);
  add.Text(t.Password, &f.Password);
  add.Text(t.NewName, &f.Name);
  common::AddSettingsFlags(add, t, f);
  add.Text(t.Networking, &f.Networking);
  add.Switch(t.SuperuserAccess, &f.SuperuserAccess);
  add.List(t.Tags, &f.Tags);
}

}  // namespace

// Builds the promote command; its flags, checks and run function all share the single option
// object created here.
std::unique_ptr<cli::Command> PromoteFarawayReplicaCmd(context::Context& ctx) {
  auto o = std::make_shared<promoteOption>();
  // The finder only looks for clusters of type "faraway_replica".
  o->finder = common::NewFinder(ctx, {"faraway_replica"}, common::kReplicaLabels);

  auto cmd = std::make_unique<cli::Command>("promote", "Promote faraway replica to a cluster");
  cmd->Aliases = {"pfr"};
  cmd->Long =
      "An existing replica can be promoted to standalone single-node or HA cluster.\n"
      "Users can only promote faraway replicas to SKHD clusters in the same project as the source.";
  cmd->Example = fmt::Sprintf(
      "%[1]v faraway-replica promote --id \"replica-id\" --password \"sunflowers@907\" --new-name \"a_new_name\" "
      "--cluster-architecture ha\n"
      "%[1]v faraway-replica promote --name \"replica_name\" --provider \"hsky:gcp\" --region \"europe-west2\" "
      "--service-account-ids=logs-reader@example-project.iam.gserviceaccount.com\n"
      "%[1]v faraway-replica promote -i \"replica-id\" -W \"sunflowers@907\" -N \"a_new_name\" -A \"single\" "
      "--instance-type \"aws:c6i.2xlarge\" --volume-type gp3 --volume-size \"3000Gi\" --volume-iops 3000 "
      "--networking public --cidr-blocks \"0.0.0.0/0\" --backup-retention-period 30d\n"
      "%[1]v faraway-replica promote --id \"replica-id\" --cluster-architecture ha --ha-replicas 3 "
      "--instance-type \"aws:c6i.2xlarge\" --volume-type gp3 --volume-size \"3000Gi\" "
      "--volume-iops 3000 --networking public --tags \"tag1\" --tags \"tags2=blue\"",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  addPromoteFlags(cmd->Flags(), *o);
  const auto& fc = common::FlagConsts;
  auto name = [](const cmdutil::Flag& flag) { return std::string(flag.Long); };
  // Before running, it checks that --password and --cluster-architecture are present, that the
  // cluster identifying flags are given, and that --volume-properties is not combined with
  // --volume-size or --volume-iops.
  cmd->PreRunE = cmdutil::CombineRunFuncE({
      cmdutil::PrecheckRequiredFlag(ctx, {name(fc.Password), name(fc.ClusterArch)}),
      common::CheckGetClusterFlag(ctx),
      cmdutil::PrcheckMutuallyExclusive(ctx, {name(fc.VolumeProperties)}, {name(fc.VolumeSize), name(fc.VolumeIops)}),
  });
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The closure holds o through the shared_ptr, so o lives as long as the command; ctx is held by
  // reference and must outlive it.
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runPromote(*o, ctx, self); };
  return cmd;
}

}  // namespace skyherd::cmd::faraway_replica
