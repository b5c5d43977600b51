// restore (cluster and faraway-replica groups): a new single-node or high-availability cluster
// from the backups of an existing or deleted cluster or faraway replica, inheriting its settings
// except those given by flags or answers.
#include <utility>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/flag_table.hpp"
#include "cmd/cluster/common/restore.hpp"
#include "cmd/cluster/common/steps.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

namespace cc = common;
// Short alias for the shared flag constants; only their Long names are read here, for the
// PgBouncer check and the prechecks.
constexpr const auto& fc = cc::FlagConsts;

// Per-command state: the flag values bound by RestoreClusterCmd plus the finder for the source
// cluster. A shared_ptr holds it and the RunE closure copies that pointer, so the bound storage
// lives as long as the command.
struct restoreOption {
  // The finder is limited to the cluster types of the cluster subcommand, whichever group this
  // command is added under.
  explicit restoreOption(context::Context& ctx)
      : source(ctx, cc::prompt_get_cluster::ClusterTypesOf(definitions::SubCommandCluster)) {}
  cc::RestoreFlags flags;
  cc::RestoreSource source;
};

// Long flag name as an owned string, for the name lists of the prechecks.
std::string name(const cc::Flag& f) { return std::string(f.Long); }

// The interactive steps. The encryption key is asked afresh: a key chosen here is the one sent.
errors::Error promptRestore(context::Context& ctx, cc::ClusterDetails& state, bool& keyChosen) {
  // Every prompt writes through this reference into the options that buildBody later reads.
  auto& o = state.GetClusterOptions();
  // Copied into a local because the override keeps only its address, so it must stay alive until
  // BatchCustom returns.
  const bool privateNetworking = state.SourceCluster->PrivateNetworking;
  cc::OverideParams over{.RegionID = &o.Region,
                         .PrivateNetworking = &privateNetworking,
                         .PgBouncerSettingsOperation = std::nullopt,
                         .ClusterType = "cluster"};
  const std::string region(messages::RESTORE_CLUSTER_PROMPT_REGION);
  // Moves the source's key out and leaves TdeKey empty, so after the prompts a non-empty TdeKey
  // can only be an answer. Example: the source has k1 and the user picks k2, so TdeKey becomes k2;
  // declining encryption leaves it empty.
  std::string sourceKey = std::exchange(o.TdeKey, "");
  // Each entry pairs the labels of its questions with the function that asks them. Entries run in
  // list order, which is the order the interactive test expects.
  auto err = cc::BatchCustom(
      state, &over,
      {
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_CLUSTER_NAME)}, cc::PromptNewName},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_CLUSTER_ARCHITECTURE)}, cc::PromptArchitecture},
          {{std::string(messages::PROMPT_HA_REPLICAS), std::string(messages::RESTORE_READ_ONLY_CONNECTIONS_PROMPT)},
           cc::PromptHaReplicas},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_PASSWORD)}, cc::PromptPassword},
          {{std::string(messages::RESTORE_IAM_AUTHENTICATION_PROMPT)}, cc::PromptIAMInfo},
          {{region}, cc::PromptRegion},
          {{region, std::string(messages::RESTORE_CLUSTER_PROMPT_INTSANCE)}, cc::PromptInstanceType},
          {{region, std::string(messages::PROMPT_VOLUME_TYPE)}, cc::PromptVolumeType},
          {{std::string(messages::PROMPT_VOLUME_PROP), std::string(messages::PROMPT_VOLUME_SiZE),
            std::string(messages::PROMPT_VOLUME_IOPS)},
           cc::PromptVolumeProperties},
          {{}, cc::PromptCSPSubscriptionIDRestore},
          {{}, cc::PromptServiceAccountIdsRestore},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR),
            std::string(messages::RESTORE_CLUSTER_PROMPT_CIDR)},
           cc::PromptIPRanges},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_PG_CONFIG)}, cc::PromptPGConfig},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_POINT)}, cc::PromptRestorePoint},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_BACKUP_RETENTION)}, cc::PromptBackupRetentionPeriod},
          {{}, cc::PromptCustomMaintenanceWindow},
          {{std::string(messages::RESTORE_SUPERUSER_ACCESS_PROMPT)}, cc::PromptSuperuserAccess},
          {{}, cc::PromptPgvector},
          {{}, cc::PromptPostGIS},
          {{}, cc::PromptTDEKeyRestore},
          {{}, cc::PromptPgBouncerRestore},
      });
  if (err) return err;
  // A key counts as chosen only when the prompts left TdeKey non-empty. Otherwise the source's key
  // is put back into the options, and keyChosen false keeps buildBody from sending it. Example:
  // answering no to encryption puts k1 back into TdeKey, yet the body has no keyId.
  keyChosen = !o.TdeKey.empty();
  if (!keyChosen) o.TdeKey = sourceKey;
  // Read-write settings are asked before read-only ones. Each pass gets its own override naming
  // the operation, and ClusterType is left unset for these calls.
  for (auto [operation, label] : {std::pair{"read-write", messages::PROMPT_PGBOUNCER_RW_CONFIG},
                                  std::pair{"read-only", messages::PROMPT_PGBOUNCER_RO_CONFIG}}) {
    cc::OverideParams settingsOver{.PgBouncerSettingsOperation = operation, .ClusterType = std::nullopt};
    if (auto e = cc::PromptPgBouncerSettingsRestore(state, {std::string(label)}, &settingsOver)) return e;
  }
  // Tags are asked last, after both PgBouncer passes.
  return cc::PromptRestoreTags(ctx, o);
}

// The PgBouncer block: settings flags need PgBouncer on; off sends only isEnabled false.
errors::Error fillPgBouncerSettings(cli::Command& cmd, cc::ClusterOptions& o, std::shared_ptr<apiv3::PgBouncer>& out) {
  auto& flags = cmd.Flags();
  // True when either settings flag appeared on the command line, whatever its value.
  bool settingsGiven = flags.Changed(fc.PgBouncerRWSettings.Long) || flags.Changed(fc.PgBouncerROSettings.Long);
  // Refuses settings only when --pgbouncer was given explicitly as false; a bool that cannot be
  // read counts as false. With --pgbouncer absent and a source whose PgBouncer is off, settings
  // flags pass this check and are then dropped by the early return below.
  if (flags.Changed(fc.PgBouncer.Long) && !flags.GetBool(fc.PgBouncer.Long).value_or(false) && settingsGiven)
    return fmt::Errorf("%v", messages::INVALID_PGBOUNCER_UPDATE);
  // Always replaces out, so the body carries isEnabled even when the source had no PgBouncer
  // block.
  out = std::make_shared<apiv3::PgBouncer>(apiv3::PgBouncer{.IsEnabled = o.PgBouncer});
  // When disabled, Settings stays unset, so the request holds only isEnabled false.
  if (!o.PgBouncer) return {};
  std::vector<apiv3::PgBouncerSettings> list;
  // Read-write entries go first, then read-only ones; a failure in either returns before out gets
  // any settings. For b=2,a=1 the tests expect a before b.
  if (auto err = cc::AppendConfigMapToPgBouncerSettings(o.PgBouncerRWSettings.Data, list, "read-write")) return err;
  if (auto err = cc::AppendConfigMapToPgBouncerSettings(o.PgBouncerROSettings.Data, list, "read-only")) return err;
  out->Settings = std::move(list);
  return {};
}

// FillRestoreBody sets the shared restore members first; the lines after it add the members this
// command sends. On any error runRestore returns before the confirm step, so a partly filled body
// is never sent.
errors::Error buildBody(cli::Command& cmd, cc::ClusterOptions& o, bool sendKey, apiv3::RestoreCluster& body) {
  if (auto err = cc::FillRestoreBody(o, body)) return err;
  body.ClusterArchitecture = std::make_shared<apiv3::ClusterArchitecture2>(
      apiv3::ClusterArchitecture2{.ClusterArchitectureId = o.ClusterArchitecture, .Nodes = o.ClusterNodes});
  body.Storage = std::make_shared<apiv3::Storage>(apiv3::Storage{.Iops = o.VolumePropertyIOPS,
                                                                 .Size = o.VolumePropertySize,
                                                                 .Throughput = o.VolumeThroughput,
                                                                 .VolumePropertiesId = o.VolumeProperties,
                                                                 .VolumeTypeId = o.VolumeType});
  body.PgConfig = o.PgConfigMap.ToAPI();
  body.ReadOnlyConnections = o.ReadOnlyConnections;
  body.SuperuserAccess = o.SuperuserAccess;
  // Only enabled extensions are listed, pgvector before postgis. The list is sent even when empty,
  // so --postgis=false on a source with only PostGIS sends extensions as [].
  std::vector<apiv3::Extension> extensions;
  if (o.Pgvector) extensions.push_back({.Enabled = true, .ExtensionId = "pgvector"});
  if (o.PostGIS) extensions.push_back({.Enabled = true, .ExtensionId = "postgis"});
  body.Extensions = std::move(extensions);
  // KeyId is set here only when a key was picked interactively; with flags alone keyChosen stays
  // false.
  if (sendKey) body.KeyId = o.TdeKey;
  // PgBouncer comes last, so its refusal is raised after the rest of the body is built but still
  // before anything is confirmed or sent.
  return fillPgBouncerSettings(cmd, o, body.PgBouncer);
}

// Order matters. The source seeds the options, flags then override them, and interactive answers
// override both; only after that is the body built and the confirmation asked.
errors::Error runRestore(restoreOption& opt, context::Context& ctx, cli::Command& cmd) {
  cc::ClusterDetails state;
  // Finds the source and stores it in state.SourceCluster; a failure such as a 404 returns before
  // any restore request.
  if (auto err = opt.source.Fetch(ctx, cmd, state)) return err;
  auto& o = state.GetClusterOptions();
  // Seeding must come before ApplyRestoreFlags, or the source's values would overwrite the flags.
  cc::SeedFromSource(*state.SourceCluster, o);
  if (auto err = cc::ApplyRestoreFlags(state, cmd, cc::RestoreDefaults(opt.flags, o))) return err;
  bool keyChosen = false;
  // Without interactive mode keyChosen stays false.
  if (ctx.prompts.InteractiveModeEnabled())
    if (auto err = promptRestore(ctx, state, keyChosen)) return err;
  apiv3::RestoreCluster body;
  if (auto err = buildBody(cmd, o, keyChosen, body)) return err;
  // FromDeleted picks the deleted-clusters restore path. The subcommand passed is always the
  // cluster one, so the started hint says cluster even under the faraway-replica group.
  return cc::ConfirmAndRestore(ctx, cmd.ErrOrStderr(), opt.source.FromDeleted(), state.SourceCluster->ClusterId,
                               apiv3::ToValue(body), definitions::SubCommandCluster);
}

// Each example starts with %[1]v for the module name, followed by %s for the group. JoinExamples
// joins the lines, and the single Sprintf in RestoreClusterCmd then fills every one of them.
const char* const kRestoreExamples[] = {
    R"(%[1]v %s restore --id "cluster-id" --password "sunflowers@907" --new-name "a_new_name" --cluster-architecture ha)",
    R"(%[1]v %s restore --id "cluster_id" --from-deleted --password "sunflowers@907" --new-name "a_new_name")",
    R"(%[1]v %s restore --id "cluster_id" --password "sunflowers@907" --cidr-blocks "192.168.1.1/16=sample_description1, 192.168.1.2/32=sample_description2")",
    R"(%[1]v %s restore --name "existing_name" --provider "azure" --region "francecentral" --password "sunflowers@907" --new-name "a_new_name")",
    R"(%[1]v %s restore --name "existing_name" --provider "azure" --region "francecentral" --password "sunflowers@907" --new-region "canadacentral" --service-account-ids=logs-reader@my-project.iam.gserviceaccount.com)",
    R"(%[1]v %s restore --name "existing_name" --provider "azure" --region "eastus2" --from-deleted --password "sunflowers@907" --new-name "a_new_name" --new-region="eastus2" --instance-type azure:Standard_E2s_v3 --volume-type azurepremiumstorage --volume-properties P1 --pg-config application_name=sample_app,array_nulls=true  --cidr-blocks="192.168.1.1/16=sample_description1" --cluster-architecture ha --restore-point 2021-01-26T15:04:05+0530 )",
    R"(%[1]v %s restore --name "existing_name" --provider "azure" --region "francecentral" --password "sunflowers@907" --new-name "a_new_name" --cluster-architecture ha --csp-subscription-ids="111,222")",
    R"(%[1]v %s restore --name "existing_name" --provider "azure" --region "francecentral" --password "sunflowers@907" --pgbouncer=true --pgbouncer-rw-settings "application_name_add_host=true,autodb_idle_timeout=4000" --pgbouncer-ro-settings "disable_pqexec=true,max_client_conn=200")",
    R"(%[1]v %s restore  -i  "cluster_id" --password "sunflowers@907" --volume-size 8 --backup-retention-period 3m --read-only-workloads=true --iam-authentication=true --superuser-access=true --pgvector=true --postgis=true)",
    R"(%[1]v %s restore  -i  "cluster_id" --password "sunflowers@907" --tags "tag1, tag2=blue")",
    R"(%[1]v %s restore  -i  "cluster_id" --password "sunflowers@907" --tags "tag1=red" --tags "tag2=blue")",
};

}  // namespace

// group only feeds the help examples; the restore itself always goes through the cluster
// subcommand.
std::unique_ptr<cli::Command> RestoreClusterCmd(context::Context& ctx, std::string_view group) {
  auto opt = std::make_shared<restoreOption>(ctx);
  auto& f = opt->flags;
  auto cmd = std::make_unique<cli::Command>("restore", "Restore a cluster/faraway-replica");
  cmd->Aliases = {"rc"};
  cmd->Long = cc::RestoreLong("a Postgres database cluster/faraway-replica");
  cmd->Example = fmt::Sprintf(cc::JoinExamples(kRestoreExamples), definitions::ModuleName, group);
  cmd->Args = cli::NoArgs();
  // Keeps the help listing flags in the order they are added below.
  cmd->Flags().SortFlags = false;
  cc::AddFlag add{cmd->Flags()};
  const auto& t = cc::kRestoreFlags;
  // The finder adds its own flags first, binding the restore point, password and name into these
  // fields.
  opt->source.AddFlags(*cmd, f.PITRTime, f.Password, f.Name);
  add.Text(t.NewRegion, &f.Region);
  cc::AddSettingsFlags(add, t, f);
  add.Switch(t.SuperuserAccess, &f.SuperuserAccess);
  add.Switch(t.Pgvector, &f.Pgvector);
  add.Switch(t.PostGIS, &f.PostGIS);
  add.Switch(t.PgBouncer, &f.PgBouncer);
  add.Pairs(t.PgBouncerRWSettings, &f.PgBouncerRWSettings);
  add.Pairs(t.PgBouncerROSettings, &f.PgBouncerROSettings);
  add.Switch(t.CustomMaintenanceWindow, &f.CustomMaintenanceWindow);
  add.Text(t.CustomMaintenanceWindowStartDay, &f.CustomMaintenanceWindowStartDay);
  add.Text(t.CustomMaintenanceWindowStartTime, &f.CustomMaintenanceWindowStartTime);
  add.List(t.Tags, &f.Tags);
  // Runs before RunE, in this order: password required, source flag check, then volume-properties
  // exclusive with size and IOPS. Any failure stops the run before a request is made.
  cmd->PreRunE = cmdutil::CombineRunFuncE({
      cmdutil::PrecheckRequiredFlag(ctx, {name(fc.Password)}),
      cc::CheckGetClusterFlag(ctx),
      cmdutil::PrcheckMutuallyExclusive(ctx, {name(fc.VolumeProperties)}, {name(fc.VolumeSize), name(fc.VolumeIops)}),
  });
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // opt is captured by value, sharing ownership of the flag storage; ctx is captured by reference
  // and must outlive the command.
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runRestore(*opt, ctx, self); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
