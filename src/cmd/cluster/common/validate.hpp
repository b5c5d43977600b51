#pragma once
// Checks of the values a user gives for a cluster.
//
// Text validators (one value in, an error out) serve as prompt input validators and as checks of
// flag and file values. Flag validators of restore and promote test only the flags given on the
// command line and store what they accept into the command's ClusterOptions.
#include <optional>
#include <string>
#include <string_view>

#include "cmd/cluster/common/options.hpp"
#include "platform/cli/flags.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::cluster::common {

// A size such as "4Gi", "2.5Ti" or "4".
errors::Error ValidateVolumeSize(const std::string& text);
// "7d" (1-180 days), "2w" (1-25 weeks) or "3m" (1-6 months), either letter case.
errors::Error ValidateBackupRetentionPeriod(const std::string& text);
// Whether size and IOPS may be set for the volume type (compared lower-cased).
errors::Error ValidateVolume(const std::string& volumeType, const std::optional<std::string>& iops,
                             const std::optional<std::string>& size);
// Settings in the form name=value&name=value; the empty text passes.
errors::Error ValidatePgConfig(const std::string& text);
// One allow-list entry, cidr or cidr=description; the empty text passes.
errors::Error ValidateCIDR(const std::string& text);
// Whether the text is an address and prefix length in CIDR notation.
bool IsCIDR(const std::string& block);

// Restore and promote: architecture, password, volume properties and allow-list, in this order.
errors::Error ValidateCluster(ClusterServ& serv, std::string_view sourceArch, bool privateNetworking,
                              const cli::FlagSet& flags, double sourceNodes);
errors::Error ValidateRestoreBackupRetentionPeriod(ClusterServ& serv, const cli::FlagSet& flags);
errors::Error ValidateRestoreTime(ClusterServ& serv, const cli::FlagSet& flags);
errors::Error ValidateNetworking(const cli::FlagSet& flags);

}  // namespace skyherd::cmd::cluster::common
