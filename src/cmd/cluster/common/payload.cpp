/*
 * Turns the gathered ClusterOptions into the create-cluster request body through a chain of
 * builders. Each Fill* method copies what it needs from the options into a lambda, so later
 * changes to the options never reach that builder. BuildPayload runs the stored lambdas in order
 * on one body and stops at the first error, leaving earlier builders' writes in place. The
 * subscription-id and service-account builders read the provider that the common-details builder
 * wrote into the body, so AllBuilders puts common details first.
 */
#include "cmd/cluster/common/payload.hpp"

#include <algorithm>
#include <cctype>

#include "cmd/cluster/common/validate.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

// Gives an empty string when the body has no provider link yet, so the provider-gated builders
// then do nothing.
std::string providerOf(const apiv3::CreateCluster& body) { return body.Provider ? body.Provider->CloudProviderId : ""; }

// Maps the standby-replica text to a node count by exact string match: empty or "2" gives 3, "1"
// gives 2, and anything else, "3" or "01" included, gives 0.
double haNodes(const std::string& replicas) {
  if (replicas.empty() || replicas == "2") return 3;
  if (replicas == "1") return 2;
  return 0;
}

}  // namespace

// An empty BuildPayloadFns leaves the body untouched and returns no error.
errors::Error BaseClusterOption::BuildPayload(apiv3::CreateCluster& body) const {
  for (const auto& fn : BuildPayloadFns)
    if (auto err = fn(body)) return err;
  return {};
}

FnBuildPayload BaseClusterOption::FillClusterCommonDetails(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    body.ClusterType = o.ClusterType;
    // Each link is a new shared object built from just the option's id string.
    body.Provider = std::make_shared<apiv3::CloudProviderLink>(apiv3::CloudProviderLink{o.Provider});
    body.Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{o.Region});
    body.ClusterName = o.ClusterName;
    body.Password = o.Password;
    body.PgType = std::make_shared<apiv3::PgTypeLink>(apiv3::PgTypeLink{o.PostgresType});
    body.PgVersion = std::make_shared<apiv3::PgVersionLink>(apiv3::PgVersionLink{o.PostgresVersion});
    body.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{o.InstanceType});
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillClusterArchitecture(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    // The architecture is matched without regard to case, so "HA" and "Single" pass; the error
    // quotes the text as typed.
    std::string arch = Lower(o.ClusterArchitecture);
    auto a = std::make_shared<apiv3::ClusterArchitecture2>();
    if (arch == "ha") {
      a->ClusterArchitectureId = "ha";
      a->Nodes = haNodes(o.HaStandbyReplicas);
    } else if (arch == "single") {
      a->ClusterArchitectureId = "single";
      a->Nodes = 1;
    } else {
      // On error the body's ClusterArchitecture keeps its old value, since it is only assigned
      // after a match.
      return fmt::Errorf(messages::INVALID_CLUSTER_ARCHITECTURE, o.ClusterArchitecture);
    }
    body.ClusterArchitecture = a;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillVolumeType(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    auto s = std::make_shared<apiv3::Storage>();
    s->VolumeTypeId = o.VolumeType;
    // Types in PropertyConfigurableVolumeType send their own id as the properties id and ignore
    // VolumeProperties. This check uses the type as typed, so "GP3" sends VolumeProperties here,
    // while the size check below lowercases the type and still accepts it.
    s->VolumePropertiesId = In(PropertyConfigurableVolumeType, o.VolumeType) ? o.VolumeType : o.VolumeProperties;
    // Size and IOPS are sent together and only when a size is given; IOPS alone is dropped.
    if (o.VolumePropertySize) {
      if (!In(PropertyConfigurableVolumeType, Lower(o.VolumeType)))
        return fmt::Errorf(messages::INVALID_VOLUME_PROPERTY_CONFIG, o.VolumeType);
      s->Size = o.VolumePropertySize;
      s->Iops = o.VolumePropertyIOPS;
    }
    body.Storage = s;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillNetworking(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    // Anything other than public or private, in any case, fails before the range list is looked
    // at.
    std::string networking = Lower(o.Networking);
    if (networking == "public")
      body.PrivateNetworking = false;
    else if (networking == "private")
      body.PrivateNetworking = true;
    else
      return fmt::Errorf(messages::INVALID_NETWORK_TYPE, o.Networking);
    const auto& ranges = o.AllowIpRangeMap.Data;
    // A present range list, even an empty one, conflicts with private networking; only an absent
    // list passes.
    if (body.PrivateNetworking && ranges) return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
    std::vector<apiv3::AllowedIpRange> list;
    // An absent list still writes an empty allowedIpRanges array.
    if (ranges)
      for (const auto& pair : *ranges) {
        if (pair.empty()) return errors::New("CIDR block shouldn't be empty");
        // The first element is the CIDR block and a second one becomes the description; an entry
        // with one element, or with more than two, gets an empty description.
        list.push_back({.CidrBlock = pair[0], .Description = pair.size() == 2 ? pair[1] : ""});
      }
    body.AllowedIpRanges = std::move(list);
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillPGConfig(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) mutable -> errors::Error {
    std::vector<apiv3::ArrayOfNameValueObjectsInner> list;
    // All entries are checked before any is converted, so a bad one leaves PgConfig unset rather
    // than partly filled.
    for (const auto& pair : o.PgConfigMap.Data)
      if (pair.size() != 2) return errors::New("a config item should be a a key-value pair");
    for (auto& e : o.PgConfigMap.ToAPI()) list.push_back(std::move(e));
    body.PgConfig = std::move(list);
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillBackupRetentionPeriod(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    // An empty period leaves the field unset; otherwise the period must pass
    // ValidateBackupRetentionPeriod before it is copied.
    if (o.BackupRetentionPeriod.empty()) return {};
    if (auto err = ValidateBackupRetentionPeriod(o.BackupRetentionPeriod)) return err;
    body.BackupRetentionPeriod = o.BackupRetentionPeriod;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillPGBouncerConfig(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) mutable -> errors::Error {
    // Settings given without the switch are refused rather than dropped.
    bool hasSettings = !o.PgBouncerRWSettings.empty() || !o.PgBouncerROSettings.empty();
    if (!o.PgBouncer) {
      if (hasSettings) return errors::New("PgBouncer was not enabled but PgBouncer settings were configured");
      return {};
    }
    std::vector<apiv3::PgBouncerSettings> settings;
    // Read-write settings are appended before read-only ones, each tagged with its operation; an
    // error from either call leaves PgBouncer unset.
    if (auto err = AppendConfigMapToPgBouncerSettings(o.PgBouncerRWSettings.Data, settings, "read-write")) return err;
    if (auto err = AppendConfigMapToPgBouncerSettings(o.PgBouncerROSettings.Data, settings, "read-only")) return err;
    // When PgBouncer is enabled the object is written even with no settings, giving an empty
    // settings list.
    body.PgBouncer = std::make_shared<apiv3::PgBouncer>(apiv3::PgBouncer{.IsEnabled = true, .Settings = settings});
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillCustomMaintenanceWindow(const ClusterOptions& opts) const {
  // Captures only the window, not the whole options.
  return [w = opts.CustomMaintenanceWindow](apiv3::CreateCluster& body) -> errors::Error {
    // A disabled window returns before its day is parsed, so an invalid day then causes no error.
    if (!w.IsEnabled) return {};
    double day = 0;
    // ParseStartDay turns the day name into the number that is sent; the start time is passed on
    // without checks, an empty one included.
    if (auto err = ParseStartDay(w.StartDay, std::nullopt, day)) return err;
    body.MaintenanceWindow = std::make_shared<apiv3::MaintenanceWindow>(
        apiv3::MaintenanceWindow{.IsEnabled = true, .StartDay = day, .StartTime = w.StartTime});
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillCSPSubscriptionIDs(const ClusterOptions& opts) const {
  return [ids = opts.CspSubscriptionIDs](apiv3::CreateCluster& body) -> errors::Error {
    // Any provider id containing "hsky" sends the ids; a missing id list leaves the field unset.
    if (providerOf(body).find("hsky") == std::string::npos) return {};
    if (ids) body.PeAllowedPrincipalIds = *ids;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillServiceAccountIds(const ClusterOptions& opts) const {
  return [ids = opts.ServiceAccountIds](apiv3::CreateCluster& body) -> errors::Error {
    // Service-account ids are sent only for the exact provider id "hsky:gcp".
    if (providerOf(body) != "hsky:gcp") return {};
    if (ids) body.ServiceAccountIds = *ids;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillDatabaseClusterInfo(const ClusterOptions& opts) const {
  return [o = opts](apiv3::CreateCluster& body) -> errors::Error {
    // These three switches are always written, false included.
    body.ReadOnlyConnections = o.ReadOnlyConnections;
    body.CspAuth = o.IamAuthentication;
    body.SuperuserAccess = o.SuperuserAccess;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillExtensionsInfo(const ClusterOptions& opts) const {
  return [pgvector = opts.Pgvector, postgis = opts.PostGIS](apiv3::CreateCluster& body) -> errors::Error {
    // The extension list is always written and is empty when neither switch is on; pgvector comes
    // before postgis.
    std::vector<apiv3::Extension> list;
    if (pgvector) list.push_back({.Enabled = true, .ExtensionId = "pgvector"});
    if (postgis) list.push_back({.Enabled = true, .ExtensionId = "postgis"});
    body.Extensions = std::move(list);
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillEncryptionKeyInfo(const ClusterOptions& opts) const {
  return [key = opts.TdeKey](apiv3::CreateCluster& body) -> errors::Error {
    // An empty key leaves KeyId unset, so the field stays out of the body.
    if (!key.empty()) body.KeyId = key;
    return {};
  };
}

FnBuildPayload BaseClusterOption::FillTags(const ClusterOptions& opts) const {
  return [tags = opts.Tags](apiv3::CreateCluster& body) -> errors::Error {
    // Tags are written only when there are some.
    if (!tags.empty()) body.Tags = ToAPI(tags);
    return {};
  };
}

// This order is the order BuildPayload runs the builders and so the order in which errors are
// found; each builder takes its own copy of opts.
std::vector<FnBuildPayload> BaseClusterOption::AllBuilders(const ClusterOptions& opts) const {
  return {FillClusterCommonDetails(opts),
          FillClusterArchitecture(opts),
          FillVolumeType(opts),
          FillNetworking(opts),
          FillPGConfig(opts),
          FillBackupRetentionPeriod(opts),
          FillPGBouncerConfig(opts),
          FillCustomMaintenanceWindow(opts),
          FillCSPSubscriptionIDs(opts),
          FillServiceAccountIds(opts),
          FillDatabaseClusterInfo(opts),
          FillExtensionsInfo(opts),
          FillEncryptionKeyInfo(opts),
          FillTags(opts)};
}

}  // namespace skyherd::cmd::cluster::common
