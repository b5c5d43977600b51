/*
 * Create-command steps that fill the ClusterOptions record from the command state. Each step reads
 * the record, asks through the context's prompts, and stores answers with post-answer hooks.
 * Provider-specific steps return at once for other providers. Region, instance-type and
 * volume-type lists come from the cloud-provider API inside ItemsFunc closures, so they read the
 * record as it stands when each list is built. Call order matters: PromptVolumeInfo filters volume
 * types by the family of the instance type that PromptProviderInfo or PromptInstanceTypeCreate
 * stored through SetInstanceTypePtr.
 */
#include <algorithm>

#include "apiv3/cloud_providers_api.hpp"
#include "cmd/cluster/common/steps_detail.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "messages/messages.hpp"
#include "pkg/context/context.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

using namespace detail;
using Labels = std::vector<std::string>;

// Only "aws" gets the IAM question; for any other provider IamAuthentication keeps whatever value
// it already has.
errors::Error PromptIAMInfoCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  if (o.Provider != "aws") return {};
  return prompts(serv).Ask({yesNo(messages::PROMPT_IAM_AUTHENTICATION, o.IamAuthentication)});
}

errors::Error PromptProviderInfo(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  // The first label names the region question and the second names the instance-type question. The
  // second question lists the first in InitDependSteps, so both labels must be present.
  if (labels.size() != 2) return errors::New("wrong number of labels in prompt provider");
  auto& o = serv.GetClusterOptions();
  auto regions = std::make_shared<prompt::SelectPrompter>();
  regions->MainDisplayField = "RegionName";
  // Only regions whose Status is "ACTIVE" are offered. If none is active, or Data is absent, the
  // result is an error rather than an empty choice.
  regions->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    auto r = cloudProviders(serv).GetCloudProviderRegions(requestContext(serv), o.Provider, nullptr);
    if (r.err) return r.err;
    std::vector<apiv3::CloudProviderRegion> active;
    for (const auto& region : r.value.Data.value_or(std::vector<apiv3::CloudProviderRegion>{}))
      if (region.Status == "ACTIVE") active.push_back(region);
    if (active.empty()) return errors::New("there is no ACTIVE region");
    out = active;
    return {};
  };
  // The fetch reads o.Region when the list is built. That is after the region hook has stored the
  // chosen RegionId, which is why this question depends on the region label.
  auto types = instanceTypeChoice([&serv, &o](std::vector<apiv3::CloudProviderRegionInstanceType>& list) {
    auto r =
        cloudProviders(serv).GetCloudProviderRegionInstanceTypes(requestContext(serv), o.Provider, o.Region, nullptr);
    if (r.err) return r.err;
    // With no Data the list stays as it was passed in. instanceTypeChoice passes an empty list.
    list = r.value.Data.value_or(list);
    return errors::Error{};
  });
  return prompts(serv).Ask({
      {.Prompt = regions,
       .Label = labels[0],
       .PostAnswerHook = [&o](const apiv3::CloudProviderRegion& r) { o.Region = r.RegionId; }},
      {.Prompt = types,
       .Label = labels[1],
       .InitDependSteps = {labels[0]},
       .PostAnswerHook =
           [&serv, &o](const apiv3::CloudProviderRegionInstanceType& t) {
             // The stored instance type is what PromptVolumeInfo later reads to match volume types
             // by FamilyName.
             serv.SetInstanceTypePtr(std::make_shared<apiv3::CloudProviderRegionInstanceType>(t));
             o.InstanceType = t.InstanceTypeId;
           }},
  });
}

errors::Error PromptInstanceTypeCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // Unlike PromptProviderInfo, this listing is filtered by the record's ClusterArchitecture and
  // ClusterType. It uses the region already in the record instead of asking for one.
  auto types = instanceTypeChoice([&serv, &o](std::vector<apiv3::CloudProviderRegionInstanceType>& list) {
    apiv3::CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts opts;
    opts.Architectures = value::Value(value::List{value::Value(o.ClusterArchitecture)});
    // An unset ClusterType is sent as an empty string.
    opts.ClusterType = o.ClusterType.value_or("");
    auto r =
        cloudProviders(serv).GetCloudProviderRegionInstanceTypes(requestContext(serv), o.Provider, o.Region, &opts);
    if (r.err) return r.err;
    list = r.value.Data.value_or(list);
    return errors::Error{};
  });
  return prompts(serv).Ask({{.Prompt = types,
                             .Label = std::string(messages::PROMPT_INSTANCE_TYPE),
                             .PostAnswerHook = [&serv, &o](const apiv3::CloudProviderRegionInstanceType& t) {
                               serv.SetInstanceTypePtr(std::make_shared<apiv3::CloudProviderRegionInstanceType>(t));
                               o.InstanceType = t.InstanceTypeId;
                             }}});
}

namespace detail {

std::vector<prompt::Question> sizeAndIopsQuestions(ClusterOptions& o, const apiv3::VolumeProperties& set,
                                                   std::string_view sizeLabel, std::string_view iopsLabel,
                                                   std::optional<std::string> sizeDefault, bool skipSize,
                                                   bool skipIops) {
  std::vector<prompt::Question> questions;
  // The size question is built only for volume types in PropertyConfigurableVolumeSize. Its label
  // is formatted with the set's minimum and maximum disk size.
  if (In(PropertyConfigurableVolumeSize, o.VolumeType))
    questions.push_back(textInput(
        fmt::Sprintf(sizeLabel, set.MinDiskSize, set.MaxDiskSize), ValidateVolumeSize, std::move(sizeDefault),
        [&o](const std::string& a) { o.VolumePropertySize = a; }, skipSize));
  if (In(PropertyConfigurableVolumeIOPS, o.VolumeType)) {
    long long min = 0, max = 0;
    // parseWhole returns an error on failure, and that bound then becomes 0. For example, MinIops
    // "3000" and MaxIops "16000" give a validator accepting 3000..16000 inclusive.
    if (parseWhole(set.MinIops, min)) min = 0;
    if (parseWhole(set.MaxIops, max)) max = 0;
    // The IOPS question defaults to the set's DefaultIops, and its label shows the raw bound
    // strings.
    questions.push_back(textInput(
        fmt::Sprintf(iopsLabel, set.MinIops, set.MaxIops), validateVolumeIOPS(min, max), set.DefaultIops,
        [&o](const std::string& a) { o.VolumePropertyIOPS = a; }, skipIops));
  }
  return questions;
}

errors::Error noPropertySet(const std::string& volumeType) {
  return fmt::Errorf("no volume properties available for %q volume type", volumeType);
}

}  // namespace detail

errors::Error PromptVolumeInfo(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  auto types = std::make_shared<prompt::SelectPrompter>();
  types->MainDisplayField = "VolumeTypeName";
  // Volume types are kept only if their SupportedInstanceFamilyNames contains the chosen instance
  // type's family. With no instance type stored, the family is empty, and only types listing an
  // empty family name match.
  types->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    auto r =
        cloudProviders(serv).GetCloudProviderRegionVolumeTypes(requestContext(serv), o.Provider, o.Region, nullptr);
    if (r.err) return r.err;
    auto chosen = serv.GetInstanceTypePtr();
    std::string family = chosen ? chosen->FamilyName : "";
    std::vector<apiv3::CloudProviderRegionVolumeType> kept;
    // kept is still empty here, so absent Data yields no volume types.
    for (const auto& v : r.value.Data.value_or(kept)) {
      const auto& families = v.SupportedInstanceFamilyNames.value_or(std::vector<std::string>{});
      if (std::find(families.begin(), families.end(), family) != families.end()) kept.push_back(v);
    }
    out = kept;
    return {};
  };
  if (auto err = prompts(serv).Ask(
          {{.Prompt = types,
            .Label = std::string(messages::PROMPT_VOLUME_TYPE),
            .PostAnswerHook = [&o](const apiv3::CloudProviderRegionVolumeType& v) { o.VolumeType = v.VolumeTypeId; }}}))
    return err;
  // Properties are fetched only after the volume-type answer has set o.VolumeType.
  auto r = cloudProviders(serv).GetVolumeProperties(requestContext(serv), o.Provider, o.Region, o.VolumeType, nullptr);
  if (r.err) return r.err;
  auto sets = r.value.Data.value_or(std::vector<apiv3::VolumeProperties>{});
  // Preset volume types pick a named property set by its id. Configurable types get size and IOPS
  // questions bounded by the first set. Any other type needs nothing more.
  if (In(propertyPresetVolumeType, o.VolumeType)) {
    auto choice = std::make_shared<prompt::SelectPrompter>();
    choice->MainDisplayField = "VolumePropertiesName";
    choice->Items = sets;
    return prompts(serv).Ask(
        {{.Prompt = choice,
          .Label = std::string(messages::PROMPT_VOLUME_PROP),
          .PostAnswerHook = [&o](const apiv3::VolumeProperties& p) { o.VolumeProperties = p.VolumePropertiesId; }}});
  }
  if (!In(PropertyConfigurableVolumeType, o.VolumeType)) return {};
  // A configurable type with no property sets is an error, because no bounds exist to check
  // against.
  if (sets.empty()) return noPropertySet(o.VolumeType);
  // The size question has no default, and neither question is skipped here, unlike the restore
  // steps.
  return prompts(serv).Ask(sizeAndIopsQuestions(o, sets.front(), messages::PROMPT_VOLUME_SiZE,
                                                messages::PROMPT_VOLUME_IOPS, std::nullopt, false, false));
}

errors::Error PromptNetworkingInfo(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  if (auto err = prompts(serv).Ask({{.Prompt = prompt::NewSimpleSelect({"Public", "Private"}),
                                     .Label = std::string(messages::PROMPT_NETWORK),
                                     .PostAnswerHookE = prompt::BindStr(o.Networking)}}))
    return err;
  bool addRanges = false;
  // The CIDR confirmation is skipped unless the chosen networking is "Public".
  if (auto err = prompts(serv).Ask(
          {yesNo(messages::RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR, addRanges, o.Networking != "Public")}))
    return err;
  if (!addRanges) return {};
  std::vector<std::string> answers;
  // Ranges are read one per answer until an empty answer.
  if (auto err = askRepeatedly(serv, messages::RESTORE_CLUSTER_PROMPT_CIDR, ValidateCIDR, answers)) return err;
  PairList ranges;
  for (const auto& a : answers) {
    auto eq = a.find('=');
    ranges.push_back({a.substr(0, eq), eq == std::string::npos ? "" : a.substr(eq + 1)});
  }
  // The range map is replaced only when at least one range was entered; otherwise its previous
  // Data stays.
  if (!ranges.empty()) o.AllowIpRangeMap.Data = std::move(ranges);
  return {};
}

errors::Error PromptCSPSubscriptionID(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // Applies only to providers whose name contains "hsky". IDs returned by the API take precedence,
  // and the question is asked only when none come back.
  if (o.Provider.find("hsky") == std::string::npos) return {};
  auto r = cloudProviders(serv).GetPeAllowedPrincipalIds(requestContext(serv), o.Provider, o.Region);
  if (r.err) return r.err;
  if (r.value.Data && !r.value.Data->empty()) {
    o.CspSubscriptionIDs = *r.value.Data;
    return {};
  }
  // The factory builds its validator from the record's Provider and Networking. The answer is
  // split by splitIds, so "a, b" becomes ["a", "b"].
  return prompts(serv).Ask({{.PromptFactory = subscriptionIdsInput(o),
                             .Label = std::string(messages::PROMPT_CSP_SUBSCRIPTION_ID),
                             .PostAnswerHook = [&o](const std::string& a) { o.CspSubscriptionIDs = splitIds(a); }}});
}

errors::Error PromptServiceAccountIds(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // Applies only to "hsky:gcp". IDs from the API are used when present; otherwise the user is
  // asked in interactive mode.
  if (o.Provider != "hsky:gcp") return {};
  auto r = cloudProviders(serv).GetServiceAccountIds(requestContext(serv), o.Provider, o.Region);
  if (r.err) return r.err;
  if (r.value.Data && !r.value.Data->empty()) {
    o.ServiceAccountIds = *r.value.Data;
    return {};
  }
  // In non-interactive mode with no API ids, ServiceAccountIds is left unchanged.
  if (!prompts(serv).InteractiveModeEnabled()) return {};
  std::vector<std::string> ids;
  // No validator is used. The entered ids replace ServiceAccountIds even when the list is empty.
  if (auto err = askRepeatedly(serv, messages::PROMPT_CSP_SERVICE_ACCOUNT_IDS, nullptr, ids)) return err;
  o.ServiceAccountIds = ids;
  return {};
}

errors::Error PromptPGConfigCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  return prompts(serv).Ask(
      {textInput(messages::PROMPT_PG_CONFIG, ValidatePgConfig, std::nullopt, [&o](const std::string& a) {
        // Parsed pairs are appended to PgConfigMap, not substituted for it. For example, "a=1&b=2"
        // adds two pairs; an empty answer adds none.
        for (auto& p : ParseSettingsAnswer(a)) o.PgConfigMap.Data.push_back(std::move(p));
      })});
}

errors::Error PromptBackupRetentionPeriodCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  return prompts(serv).Ask({textInput(messages::PROMPT_BACKUP_RETENTION_PERIOD, ValidateBackupRetentionPeriod,
                                      std::nullopt, [&o](const std::string& a) { o.BackupRetentionPeriod = a; })});
}

errors::Error PromptSuperuserAccessCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // The provider is lowercased before the ByoaProviders check, so its case does not matter.
  if (!In(ByoaProviders, Lower(o.Provider))) return {};
  return prompts(serv).Ask({yesNo(messages::PROMPT_SUPERUSER_ACCESS, o.SuperuserAccess)});
}

errors::Error PromptPgvectorCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask({yesNo(messages::PROMPT_PGVECTOR, serv.GetClusterOptions().Pgvector)});
}

errors::Error PromptPgBouncerCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask({yesNo(messages::PROMPT_PGBOUNCER, serv.GetClusterOptions().PgBouncer)});
}

errors::Error PromptPgBouncerSettingsCreate(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  auto& o = serv.GetClusterOptions();
  // Without an override, or without an operation in it, the operation is empty, and the hook below
  // stores nothing.
  std::string operation = over && over->PgBouncerSettingsOperation ? *over->PgBouncerSettingsOperation : "";
  // Skipped when PgBouncer is off, or for the read-only operation when ReadOnlyConnections is off.
  if (!o.PgBouncer || (operation == "read-only" && !o.ReadOnlyConnections)) return {};
  if (labels.empty()) return errors::New("wrong number of labels in prompt pgbouncer settings");
  return prompts(serv).Ask({textInput(labels[0], ValidatePgConfig, std::nullopt, [&o, operation](const std::string& a) {
    // An empty answer keeps the existing settings. A non-empty answer replaces the whole settings
    // list for the operation.
    if (a.empty()) return;
    if (operation == "read-write")
      o.PgBouncerRWSettings.Data = ParseSettingsAnswer(a);
    else if (operation == "read-only")
      o.PgBouncerROSettings.Data = ParseSettingsAnswer(a);
  })});
}

errors::Error PromptPostGISCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask({yesNo(messages::PROMPT_POSTGIS, serv.GetClusterOptions().PostGIS)});
}

errors::Error PromptCustomMaintenanceWindow(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& w = serv.GetClusterOptions().CustomMaintenanceWindow;
  // A flag given on the command line skips its matching question, so the flag's value already in
  // the record stands.
  bool windowGiven = flagGiven(serv, FlagConsts.CustomMaintenanceWindow.Long);
  bool dayGiven = flagGiven(serv, FlagConsts.CustomMaintenanceWindowStartDay.Long);
  bool timeGiven = flagGiven(serv, FlagConsts.CustomMaintenanceWindowStartTime.Long);
  if (auto err = prompts(serv).Ask({yesNo(messages::PROMPT_CUSTOM_MAINTENANCE_WINDOW, w.IsEnabled, windowGiven)}))
    return err;
  // Day and time are asked only when the window is enabled, whether by answer or by flag.
  if (!w.IsEnabled) return {};
  return prompts(serv).Ask({
      {.Prompt = prompt::NewSimpleSelect(std::vector<std::string>(Weekdays.begin(), Weekdays.end())),
       .Label = std::string(messages::PROMPT_MAINTENANCE_WINDOW_START_DAY),
       .Skip = dayGiven,
       .PostAnswerHookE = prompt::BindStr(w.StartDay)},
      textInput(
          messages::PROMPT_MAINTENANCE_WINDOW_START_TIME, prompt::Validate24HourTimeFormat, w.StartTime,
          [&w](const std::string& a) { w.StartTime = a; }, timeGiven),
  });
}

}  // namespace skyherd::cmd::cluster::common
