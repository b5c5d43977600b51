#pragma once
// Interactive steps that complete a ClusterOptions record, and their runner.
//
// A step (promptFunc) takes the command state, the labels its entry carries and the run's
// overrides; it asks its questions through the context's prompts (nothing is asked when interactive mode
// is off) and writes the answers into the option record. Commands list steps with their labels
// in BatchOpt entries and run them in order with BatchCustom, which stops at the first error:
//
//   OverideParams over{.RegionID = &opts.Region, .ClusterType = "cluster"};
//   BatchCustom(state, &over, {{{"Region"}, PromptRegion},
//                              {{"Region", "Instance type"}, PromptInstanceType}});
//
// Restore and promote use the steps without "Create" in their name (each offers the source
// cluster's value first or as its default and skips a question whose flag was given); the create
// commands use the *Create steps, PromptProviderInfo, PromptVolumeInfo, PromptNetworkingInfo,
// PromptCSPSubscriptionID, PromptServiceAccountIds and PromptCustomMaintenanceWindow; the
// encryption-key steps serve create, restore and faraway-replica create.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cmd/cluster/common/options.hpp"

namespace skyherd::cmd::cluster::common {

// Values a command fixes for one run of steps. RegionID and PrivateNetworking may point at the
// option record's own fields so that later steps see earlier answers.
struct OverideParams {
  const std::string* RegionID = nullptr;
  const bool* PrivateNetworking = nullptr;
  std::optional<std::string> PgBouncerSettingsOperation{};  // "read-write" or "read-only"
  std::optional<std::string> ClusterType{};                 // instance-type listing filter
};

using promptFunc =
    std::function<errors::Error(ClusterServ& serv, const std::vector<std::string>& labels, const OverideParams* over)>;

struct BatchOpt {
  std::vector<std::string> Labels;
  promptFunc PromptFunc;
};

// Runs the steps in order; the first error ends the run and is returned unchanged.
errors::Error BatchCustom(ClusterServ& serv, const OverideParams* over, const std::vector<BatchOpt>& steps);

// Shared steps of restore and promote.
errors::Error PromptNewName(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptArchitecture(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptHaReplicas(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPassword(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptIAMInfo(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptRegion(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptInstanceType(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptVolumeType(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptVolumeProperties(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptNetworking(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptIPRanges(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptRestorePoint(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptBackupRetentionPeriod(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPGConfig(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptCSPSubscriptionIDRestore(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptServiceAccountIdsRestore(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptSuperuserAccess(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgvector(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgBouncerRestore(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgBouncerSettingsRestore(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPostGIS(ClusterServ&, const std::vector<std::string>&, const OverideParams*);

// Create steps.
errors::Error PromptIAMInfoCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptProviderInfo(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptInstanceTypeCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptVolumeInfo(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptNetworkingInfo(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptCSPSubscriptionID(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptServiceAccountIds(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPGConfigCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptBackupRetentionPeriodCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptSuperuserAccessCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgvectorCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgBouncerCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPgBouncerSettingsCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptPostGISCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptCustomMaintenanceWindow(ClusterServ&, const std::vector<std::string>&, const OverideParams*);

// Encryption-key steps: whether to use a customer key for transparent data encryption, and
// which; the chosen key's id goes to TdeKey.
errors::Error PromptTDEKeyCreate(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptTDEKeyRestore(ClusterServ&, const std::vector<std::string>&, const OverideParams*);
errors::Error PromptTDEKeyFAR(ClusterServ&, const std::vector<std::string>&, const OverideParams*);

// Settings typed as name=value&name=value: pieces trimmed, split at the first "=".
PairList ParseSettingsAnswer(const std::string& answer);

}  // namespace skyherd::cmd::cluster::common
