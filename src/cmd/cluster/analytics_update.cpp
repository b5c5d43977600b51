// analytics update: changes the settings that an analytics cluster accepts, with one PATCH
// request. Only the lookup of the cluster may be interactive; the new values come from flags.
#include <array>

#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/update_builders.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster {
namespace {

const std::array<UpdateBuilder, 9> kBuilders{
    updateClusterName,           updatePassword,          updateInstanceType,
    updatePrivateNetworking,     updateAllowIpRangeMap,   updateCspSubscriptionID,
    updateBackupRetentionPeriod, updateMaintenanceWindow, updateTags,
};

constexpr std::array<std::string_view, 5> kExamples{
    "update --id <pgID> --new-name some_updated_name --networking public",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name",
    "update --name existing_name --provider azure --region francecentral --new-name some_updated_name "
    "--networking public",
    "update --id <pgID> --cidr-blocks \"111.122.133.144/25=sample_description1, "
    "101.102.103.104/11=sample_description2\"",
    "update --id <pgID> --maintenance-window=true --maintenance-window-start-day tuesday "
    "--maintenance-window-start-time 03:00",
};

// The flags, in help order.
constexpr std::array<std::string_view, 15> kFlags{"id",
                                                  "provider",
                                                  "region",
                                                  "name",
                                                  "new-name",
                                                  "password",
                                                  "instance-type",
                                                  "networking",
                                                  "cidr-blocks",
                                                  "csp-subscription-ids",
                                                  "backup-retention-period",
                                                  "maintenance-window",
                                                  "maintenance-window-start-day",
                                                  "maintenance-window-start-time",
                                                  "tags"};

// The flags that change something; at least one must be given.
const std::array<std::string, 11> kChanges{"new-name",
                                           "password",
                                           "instance-type",
                                           "networking",
                                           "cidr-blocks",
                                           "backup-retention-period",
                                           "csp-subscription-ids",
                                           "maintenance-window",
                                           "maintenance-window-start-day",
                                           "maintenance-window-start-time",
                                           "tags"};

}  // namespace

std::unique_ptr<cli::Command> UpdateAnalyticalClusterCmd(context::Context& ctx) {
  return NewUpdateCmd(ctx, {.Short = "Update a analytics cluster",
                            .Alias = "uac",
                            .Long = "Update the setting of a Skyherd analytics cluster. Not all the properties \n"
                                    "are updatable, check the flags to see the updatable properties.\n"
                                    "This subcommand doesn't support interactive mode.",
                            .Example = UpdateExamples(definitions::SubCommandAnalyticalCluster, kExamples),
                            .Flags = kFlags,
                            .PreRun =
                                {
                                    cmdutil::PrecheckLeastOneFlag({kChanges.begin(), kChanges.end()}),
                                    common::CheckGetClusterFlag(ctx),
                                    common::CheckMaintenanceWindowFlags,
                                },
                            .ClusterTypes = {"analytical"},
                            .Builders = kBuilders});
}

}  // namespace skyherd::cmd::cluster
