// analytics restore: a new analytics cluster from the backups of an existing or deleted one,
// inheriting its settings except those given by flags or answers.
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

// These are the cluster types of the analytics group, and they are given to the source finder.
std::vector<std::string> analyticalTypes() {
  return cc::prompt_get_cluster::ClusterTypesOf(definitions::SubCommandAnalyticalCluster);
}

// Flag parsing fills `flags`, and `source` finds the cluster to restore from. The command holds
// the whole object in a shared_ptr so that the flag targets stay valid.
struct analyticsRestoreOption {
  explicit analyticsRestoreOption(context::Context& ctx) : source(ctx, analyticalTypes()) {}
  cc::RestoreFlags flags;
  cc::RestoreSource source;
};

// The flags of the defaults map that analytics restore has.
cc::DefaultsMap defaultsOf(const cc::RestoreFlags& f, cc::ClusterOptions& o) {
  const auto& fc = cc::FlagConsts;
  // RestoreDefaults builds the full map, and only the entries for the flags listed below are moved
  // into `kept`.
  auto all = cc::RestoreDefaults(f, o);
  cc::DefaultsMap kept;
  for (const auto* flag : {&fc.NewName, &fc.NewRegion, &fc.InstanceType, &fc.CidrBlocks, &fc.BackupRetentionPeriod,
                           &fc.ServiceAccountIDs, &fc.CspSubscriptionIDs, &fc.IamAuth, &fc.CustomMaintenanceWindow,
                           &fc.CustomMaintenanceWindowStartTime, &fc.CustomMaintenanceWindowStartDay, &fc.Tags})
    kept.insert(all.extract(std::string(flag->Long)));
  return kept;
}

errors::Error promptAnalyticsRestore(context::Context& ctx, cc::ClusterDetails& state) {
  auto& o = state.GetClusterOptions();
  // PrivateNetworking is copied into a local whose address the overrides hold, so it must outlive
  // the BatchCustom call.
  const bool privateNetworking = state.SourceCluster->PrivateNetworking;
  // RegionID points at the live option, not at a copy of the region value.
  cc::OverideParams over{.RegionID = &o.Region,
                         .PrivateNetworking = &privateNetworking,
                         .PgBouncerSettingsOperation = std::nullopt,
                         .ClusterType = "analytical"};
  const std::string region(messages::RESTORE_CLUSTER_PROMPT_REGION);
  // Each entry pairs the labels of a prompt with its step. The region label is listed with both
  // the region step and the instance type step.
  auto err = cc::BatchCustom(
      state, &over,
      {
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_CLUSTER_NAME)}, cc::PromptNewName},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_PASSWORD)}, cc::PromptPassword},
          {{std::string(messages::RESTORE_IAM_AUTHENTICATION_PROMPT)}, cc::PromptIAMInfo},
          {{region}, cc::PromptRegion},
          {{region, std::string(messages::RESTORE_CLUSTER_PROMPT_INTSANCE)}, cc::PromptInstanceType},
          {{}, cc::PromptCSPSubscriptionIDRestore},
          {{}, cc::PromptServiceAccountIdsRestore},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR),
            std::string(messages::RESTORE_CLUSTER_PROMPT_CIDR)},
           cc::PromptIPRanges},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_POINT)}, cc::PromptRestorePoint},
          {{std::string(messages::RESTORE_CLUSTER_PROMPT_BACKUP_RETENTION)}, cc::PromptBackupRetentionPeriod},
          {{}, cc::PromptCustomMaintenanceWindow},
      });
  if (err) return err;
  // Tags are prompted only after the whole batch succeeds.
  return cc::PromptRestoreTags(ctx, o);
}

errors::Error buildAnalyticsBody(const cc::ClusterOptions& o, apiv3::RestoreAnalyticalCluster& body) {
  // The cluster type is set to "analytical" before the shared restore fields are filled.
  body.ClusterType = "analytical";
  return cc::FillRestoreBody(o, body);
}

errors::Error runAnalyticsRestore(analyticsRestoreOption& opt, context::Context& ctx, cli::Command& cmd) {
  cc::ClusterDetails state;
  // The source cluster is fetched first, and a failure returns before any option is seeded.
  if (auto err = opt.source.Fetch(ctx, cmd, state)) return err;
  auto& o = state.GetClusterOptions();
  // Settings are seeded from the source, then overridden by the given flags, and only after that
  // are the prompts asked. Because of this order, answers are given against values that already
  // include the flags.
  cc::SeedAnalyticsFromSource(*state.SourceCluster, o);
  if (auto err = cc::ApplyRestoreFlags(state, cmd, defaultsOf(opt.flags, o))) return err;
  if (ctx.prompts.InteractiveModeEnabled())
    if (auto err = promptAnalyticsRestore(ctx, state)) return err;
  apiv3::RestoreAnalyticalCluster body;
  if (auto err = buildAnalyticsBody(o, body)) return err;
  // The from-deleted choice and the source cluster id are passed along with the body, and the
  // outcome goes to the command's error stream.
  return cc::ConfirmAndRestore(ctx, cmd.ErrOrStderr(), opt.source.FromDeleted(), state.SourceCluster->ClusterId,
                               apiv3::ToValue(body), definitions::SubCommandAnalyticalCluster);
}

const char* const kAnalyticsRestoreExamples[] = {
    R"(%[1]v analytics restore --id "cluster-id" --password "sunflowers@907" --new-name "a_new_name")",
    R"(%[1]v analytics restore --id "cluster_id" --from-deleted --password "sunflowers@907" --new-name "a_new_name")",
    R"(%[1]v analytics restore --id "cluster_id" --password "sunflowers@907" --cidr-blocks "192.168.1.1/16=sample_description1, 192.168.1.2/32=sample_description2")",
    R"(%[1]v analytics restore --name "existing_name" --provider "aws" --region "eu-west-1" --password "sunflowers@907" --new-name "a_new_name")",
    R"(%[1]v analytics restore --name "existing_name" --provider "aws" --region "eu-west-1" --password "sunflowers@907" --new-region "us-east-1" --service-account-ids=logs-reader@my-project.iam.gserviceaccount.com)",
    R"(%[1]v analytics restore --name "existing_name" --provider "aws" --region "eu-west-1" --from-deleted --password "sunflowers@907" --new-name "a_new_name" --new-region="us-east-1" --instance-type aws:m6id.large --cidr-blocks="192.168.1.1/16=sample_description1" --restore-point 2021-01-26T15:04:05+0530 )",
    R"(%[1]v analytics restore --name "existing_name" --provider "aws" --region "eu-west-1" --password "sunflowers@907" --new-name "a_new_name" --csp-subscription-ids="111,222")",
    R"(%[1]v analytics restore --name "existing_name" --provider "aws" --region "eu-west-1" --password "sunflowers@907")",
    R"(%[1]v analytics restore -i "cluster_id" --password "sunflowers@907" --backup-retention-period 3m --iam-authentication=true)",
    R"(%[1]v analytics restore -i "cluster_id" --password "sunflowers@907" --maintenance-window=true --maintenance-window-start-day tuesday --maintenance-window-start-time 03:00)",
    R"(%[1]v analytics restore -i "cluster_id" --password "sunflowers@907" --tags "tag1=red, tag2=blue")",
};

}  // namespace

std::unique_ptr<cli::Command> RestoreAnalyticalClusterCmd(context::Context& ctx) {
  // The lambda in RunE captures this shared_ptr, which keeps the option object and its flag
  // targets alive after this function returns.
  auto opt = std::make_shared<analyticsRestoreOption>(ctx);
  auto& f = opt->flags;
  auto cmd = std::make_unique<cli::Command>("restore", "Restore a analytics cluster");
  cmd->Aliases = {"rac"};
  cmd->Long = cc::RestoreLong("a Skyherd analytics cluster");
  cmd->Example = fmt::Sprintf(cc::JoinExamples(kAnalyticsRestoreExamples), definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  cc::AddFlag add{cmd->Flags()};
  // The table supplies the name and help text of each flag, while the fields of `f` receive the
  // parsed values.
  const auto& t = cc::kAnalyticsRestoreFlags;
  // The source adds its own lookup flags and also binds the restore point, password and new name
  // into `f`.
  opt->source.AddFlags(*cmd, f.PITRTime, f.Password, f.Name);
  add.Text(t.NewRegion, &f.Region);
  add.Text(t.InstanceType, &f.InstanceTypeId);
  add.Text(t.CidrBlocks, &f.CIDRBlocks);
  add.Text(t.BackupRetentionPeriod, &f.BackupRetentionPeriod);
  add.List(t.ServiceAccountIDs, &f.ServiceAccountIds);
  add.List(t.CspSubscriptionIDs, &f.CspSubscriptionIDs);
  add.Switch(t.IamAuth, &f.IamAuthentication);
  add.Switch(t.CustomMaintenanceWindow, &f.CustomMaintenanceWindow);
  add.Text(t.CustomMaintenanceWindowStartDay, &f.CustomMaintenanceWindowStartDay);
  add.Text(t.CustomMaintenanceWindowStartTime, &f.CustomMaintenanceWindowStartTime);
  add.List(t.Tags, &f.Tags);
  // The password is checked before the lookup flags; both checks run before any request.
  cmd->PreRunE = cmdutil::CombineRunFuncE(
      {cmdutil::PrecheckRequiredFlag(ctx, {std::string(cc::FlagConsts.Password.Long)}), cc::CheckGetClusterFlag(ctx)});
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runAnalyticsRestore(*opt, ctx, self); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
