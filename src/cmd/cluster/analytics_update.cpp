// analytics update: changes the settings that an analytics cluster accepts, with one PATCH
// request. Only the lookup of the cluster may be interactive; the new values come from flags.
#include <array>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/update_builders.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Example arguments, passed to ExampleLines together with the analytics sub-command word. They
// show both ways to name the cluster: --id alone, or --name with --provider and --region.
constexpr std::array<std::string_view, 5> kAnalyticsExamples{
    "update --id <pgID> --new-name some_updated_name --networking public",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name "
    "--networking public",
    "update --id <pgID> --cidr-blocks \"111.122.133.144/25=sample_description1, "
    "101.102.103.104/11=sample_description2\"",
    "update --id <pgID> --maintenance-window=true --maintenance-window-start-day tuesday "
    "--maintenance-window-start-time 03:00",
};

}  // namespace

// The update command is built from the shared NewUpdateCmd and limited to clusters of type
// "analytical".
std::unique_ptr<cli::Command> UpdateAnalyticalClusterCmd(context::Context& ctx) {
  const auto& fc = common::FlagConsts;
  // Both pre-run checks need their flags to be registered. The lookup check names --id, --name,
  // --provider and --region, and the window check names the three maintenance-window flags; all of
  // them are in Flags.
  return NewUpdateCmd(
      ctx,
      {.Short = "Update a analytics cluster",
       .Alias = "uac",
       .Long = "Update the setting of a Skyherd analytics cluster. Not all the properties \n"
               "are updatable, check the flags to see the updatable properties.",
       .Example = common::ExampleLines(definitions::SubCommandAnalyticalCluster,
                                       {kAnalyticsExamples.begin(), kAnalyticsExamples.end()}),
       .Flags = {fc.ID, fc.Provider, fc.Region, fc.Name, fc.NewName, fc.Password, fc.InstanceType, fc.Networking,
                 fc.CidrBlocks, fc.CspSubscriptionIDs, fc.BackupRetentionPeriod, fc.CustomMaintenanceWindow,
                 fc.CustomMaintenanceWindowStartDay, fc.CustomMaintenanceWindowStartTime, fc.Tags},
       .PreRun =
           {
               common::CheckGetClusterFlag(ctx),
               common::CheckMaintenanceWindowFlags,
           },
       .ClusterTypes = {"analytical"}});
}

}  // namespace skyherd::cmd::cluster
