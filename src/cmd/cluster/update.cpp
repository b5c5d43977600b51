// cluster update (also faraway-replica update): changes settings of one single-node or
// high-availability cluster, or of a faraway replica, with one PATCH request. Only the lookup of
// the cluster may be interactive; the new values come from flags.
#include <array>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/update_builders.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Usage lines for the cluster and faraway-replica groups; common::ExampleLines prefixes each line
// with the group word. The array size must equal the number of lines: more would not compile, and
// fewer would leave empty entries.
constexpr std::array<std::string_view, 12> kExamples{
    "update --id <pgID> --new-name some_updated_name --networking public --cluster-architecture ha",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name",
    "update --name existing_name --provider azure --region francecentral --cluster-architecture ha --ha-replicas 1",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name "
    "--networking public",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name "
    "--networking public --cluster-architecture ha",
    "update --id <pgID> --cidr-blocks \"111.122.133.144/25=sample_description1, "
    "101.102.103.104/11=sample_description2\"",
    "update --id <pgID> --pg-config \"application_name=sample_app,array_nulls=false\"",
    "update --id <pgID> --volume-properties P2 --pgbouncer=true --pgbouncer-rw-settings "
    "\"application_name_add_host=true,autodb_idle_timeout=4000\" --pgbouncer-ro-settings "
    "\"disable_pqexec=true,max_client_conn=200\"",
    "update --id <pgID> --volume-size 8Gi --backup-retention-period 4w --csp-subscription-ids=\"111111,222222\" "
    "--service-account-ids=\"logs-reader@my-project.iam.gserviceaccount.com\"",
    "update --id <pgID> --cluster-architecture ha --read-only-workloads=true --iam-authentication=true "
    "--superuser-access=true",
    "update --id <pgID> --maintenance-window=true --maintenance-window-start-day tuesday "
    "--maintenance-window-start-time 03:00",
    "update --id <pgID> --tags \"tag1, tag2=blue\"",
};

}  // namespace

// Hands the text, flags and checks to NewUpdateCmd, which registers the flags in the order listed
// here. Every listed name needs a row in kUpdateFlagTable, or building the command throws
// std::logic_error.
std::unique_ptr<cli::Command> UpdateClusterCmd(context::Context& ctx, std::string_view group) {
  // Only the ID, Provider, Region and Name entries locate the cluster. Every other listed flag has
  // a builder that adds its value to the PATCH body, so a run must give at least one of those.
  const auto& fc = common::FlagConsts;
  // These pre-run checks run after the at-least-one-change check that NewUpdateCmd places first.
  // They check the lookup flags, refuse --volume-properties together with --volume-size or
  // --volume-iops, and check the maintenance window flags. ClusterTypes limits the finder to
  // regular clusters and faraway replicas.
  return NewUpdateCmd(
      ctx,
      {.Short = "Update a cluster/faraway-replica",
       .Alias = "uc",
       .Long = "Update the setting of a Skyherd cluster/faraway-replica or configurations of Postgres database. \n"
               "Not all the properties are updatable, check the flags to see the updatable properties.",
       .Example = common::ExampleLines(group, {kExamples.begin(), kExamples.end()}),
       .Flags = {fc.ID,
                 fc.Provider,
                 fc.Region,
                 fc.Name,
                 fc.NewName,
                 fc.Password,
                 fc.ClusterArch,
                 fc.HAReplicas,
                 fc.InstanceType,
                 fc.Networking,
                 fc.CidrBlocks,
                 fc.PgConfig,
                 fc.VolumeProperties,
                 fc.VolumeSize,
                 fc.VolumeIops,
                 fc.BackupRetentionPeriod,
                 fc.ReadOnlyWorkloads,
                 fc.IamAuth,
                 fc.CspSubscriptionIDs,
                 fc.ServiceAccountIDs,
                 fc.SuperuserAccess,
                 fc.PgBouncer,
                 fc.PgBouncerRWSettings,
                 fc.PgBouncerROSettings,
                 fc.CustomMaintenanceWindow,
                 fc.CustomMaintenanceWindowStartDay,
                 fc.CustomMaintenanceWindowStartTime,
                 fc.Tags},
       .PreRun =
           {
               common::CheckGetClusterFlag(ctx),
               cmdutil::PrcheckMutuallyExclusive(ctx, {std::string(fc.VolumeProperties.Long)},
                                                 {std::string(fc.VolumeSize.Long), std::string(fc.VolumeIops.Long)}),
               common::CheckMaintenanceWindowFlags,
           },
       .ClusterTypes = {"cluster", "faraway_replica"}});
}

}  // namespace skyherd::cmd::cluster
