/*
 * Implements the interactive steps of a cluster restore, each a promptFunc that reads the source
 * cluster from ClusterServ and writes answers into the shared ClusterOptions record. Each step
 * checks its label count, skips itself when a gate or a given command-line flag says so, and then
 * asks one or more prompt::Question values through prompts(serv). Steps depend on earlier answers
 * in the record: replicas read the architecture, volume steps read the region and instance type,
 * PgBouncer settings read PgBouncer and read-only choices. So the caller must run them in that
 * order. List steps fetch from the cloud providers API and put the source cluster's current value
 * first.
 */
#include <algorithm>

#include "apiv3/cloud_providers_api.hpp"
#include "cmd/cluster/common/steps_detail.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

using namespace detail;
using Labels = std::vector<std::string>;

namespace {

// Returns an empty error when exactly n labels were passed; otherwise the error names the step,
// e.g. "wrong number of labels in prompt region".
errors::Error checkLabels(const Labels& labels, size_t n, std::string_view step) {
  if (labels.size() == n) return {};
  return errors::New("wrong number of labels in prompt " + std::string(step));
}

// Both the override block and its RegionID must be present; steps that query region-scoped lists
// call this before dereferencing RegionID.
errors::Error needRegion(const OverideParams* over) {
  return over && over->RegionID ? errors::Error{} : errors::New("missing region id");
}

// Yields an empty string when the source cluster has no provider, so provider-gated steps then
// treat the source as not matching.
std::string sourceProvider(ClusterServ& serv) {
  const auto& s = source(serv);
  return s.Provider ? s.Provider->CloudProviderId : "";
}

// Binds the yes/no answer straight into target and skips the question once the flag's long name
// was given.
prompt::Question yesNoFlag(std::string_view label, bool& target, ClusterServ& serv, const Flag& flag) {
  return yesNo(label, target, flagGiven(serv, flag.Long));
}

}  // namespace

// The default shown is the source cluster's name.
errors::Error PromptNewName(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "new name")) return err;
  auto& o = serv.GetClusterOptions();
  return prompts(serv).Ask({textInput(
      labels[0], nullptr, source(serv).ClusterName,
      [&o](const std::string& a) {
        // An empty answer is ignored, so ClusterName keeps whatever it held before.
        if (!a.empty()) o.ClusterName = a;
      },
      flagGiven(serv, FlagConsts.NewName.Long))});
}

errors::Error PromptArchitecture(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "architecture")) return err;
  // The hook compares the answer against these exact texts, so the option labels and the check
  // must stay identical.
  static constexpr const char* kSingle = "Single Node";
  static constexpr const char* kHa = "Primary/Standby High Availability";
  const auto& s = source(serv);
  // An "ha" source lists the HA option first; any other or missing architecture lists Single Node
  // first.
  bool sourceHa = s.ClusterArchitecture && s.ClusterArchitecture->ClusterArchitectureId == "ha";
  auto& o = serv.GetClusterOptions();
  // Only the HA text selects "ha" and leaves the node count and read-only choice untouched; any
  // other answer forces one node and no read-only connections.
  return prompts(serv).Ask({{.Prompt = prompt::NewSimpleSelect(sourceHa ? std::vector<std::string>{kHa, kSingle}
                                                                        : std::vector<std::string>{kSingle, kHa}),
                             .Label = labels[0],
                             .Skip = flagGiven(serv, FlagConsts.ClusterArch.Long),
                             .PostAnswerHook = [&o](const std::string& a) {
                               if (a == kHa) {
                                 o.ClusterArchitecture = "ha";
                                 return;
                               }
                               o.ClusterArchitecture = "single";
                               o.ClusterNodes = 1;
                               o.ReadOnlyConnections = false;
                             }}});
}

// Takes two labels: the replica question and the read-only workloads question.
errors::Error PromptHaReplicas(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 2, "ha replicas")) return err;
  auto& o = serv.GetClusterOptions();
  // Runs only after the architecture step chose "ha"; otherwise nothing is asked and the node
  // count set there stands.
  if (o.ClusterArchitecture != "ha") return {};
  const auto& s = source(serv);
  // A 3-node source (primary plus two standbys) lists "2 Replicas" first; the hook maps "2
  // Replicas" to 3 nodes and anything else to 2.
  bool twoFirst = s.ClusterArchitecture && s.ClusterArchitecture->Nodes == 3;
  return prompts(serv).Ask({
      {.Prompt = prompt::NewSimpleSelect(twoFirst ? std::vector<std::string>{"2 Replicas", "1 Replica"}
                                                  : std::vector<std::string>{"1 Replica", "2 Replicas"}),
       .Label = labels[0],
       .Skip = flagGiven(serv, FlagConsts.HAReplicas.Long),
       .PostAnswerHook = [&o](const std::string& a) { o.ClusterNodes = a == "2 Replicas" ? 3 : 2; }},
      yesNoFlag(labels[1], o.ReadOnlyConnections, serv, FlagConsts.ReadOnlyWorkloads),
  });
}

// Input is hidden and re-asked until ValidatePassword accepts it; BindStr writes the accepted text
// into Password.
errors::Error PromptPassword(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "password")) return err;
  auto& o = serv.GetClusterOptions();
  return prompts(serv).Ask({{.PromptFactory = prompt::NewInputPrompterFactory(
                                 {prompt::WithPassword(), prompt::WithValidate(prompt::ValidatePassword)}),
                             .Label = labels[0],
                             .Skip = flagGiven(serv, FlagConsts.Password.Long),
                             .PostAnswerHookE = prompt::BindStr(o.Password)}});
}

errors::Error PromptIAMInfo(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "IAM info")) return err;
  // Compares the provider exactly, so "hsky:aws" or an empty provider skips the question and
  // leaves CspAuth unset.
  if (sourceProvider(serv) != "aws") return {};
  auto& o = serv.GetClusterOptions();
  // Both "Yes" and "yes" set CspAuth true; any other answer sets it false.
  return prompts(serv).Ask({{.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
                             .Label = labels[0],
                             .Skip = flagGiven(serv, FlagConsts.IamAuth.Long),
                             .PostAnswerHook = [&o](const std::string& a) { o.CspAuth = a == "Yes" || a == "yes"; }}});
}

errors::Error PromptRegion(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "region")) return err;
  auto& o = serv.GetClusterOptions();
  // ItemsFunc is filled lazily, so the regions are fetched only when the question is actually
  // shown.
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "RegionName";
  choice->ItemsFunc = [&serv](prompt::ItemList& out) -> errors::Error {
    auto r = serv.GetCloudProviders()->GetCloudProviderRegions(requestContext(serv), sourceProvider(serv), nullptr);
    if (r.err) return r.err;
    auto regions = r.value.Data.value_or(std::vector<apiv3::CloudProviderRegion>{});
    const auto& s = source(serv);
    std::string current = s.Region ? s.Region->RegionId : "";
    // Swaps the source region with the first entry before filtering, e.g. a,b,c with source c
    // becomes c,b,a; copy_if keeps that order.
    swapToFront(regions, [&](const auto& region) { return region.RegionId == current; });
    std::vector<apiv3::CloudProviderRegion> active;
    // Only ACTIVE regions are offered; a source region that is not ACTIVE is dropped after the
    // swap, so a,b,c(GONE) is shown as b,a.
    std::copy_if(regions.begin(), regions.end(), std::back_inserter(active),
                 [](const auto& region) { return region.Status == "ACTIVE"; });
    // An empty filtered list is an error rather than an empty menu.
    if (active.empty()) return errors::New("there is no ACTIVE region");
    out = active;
    return {};
  };
  return prompts(serv).Ask({{.Prompt = choice,
                             .Label = labels[0],
                             .Skip = flagGiven(serv, FlagConsts.NewRegion.Long),
                             .PostAnswerHook = [&o](const apiv3::CloudProviderRegion& r) { o.Region = r.RegionId; }}});
}

// labels[0] names the region step this one depends on; labels[1] is the question shown.
errors::Error PromptInstanceType(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  if (auto err = checkLabels(labels, 2, "instance type")) return err;
  if (auto err = needRegion(over)) return err;
  auto& o = serv.GetClusterOptions();
  const auto& s = source(serv);
  auto choice = instanceTypeChoice(
      [&serv, over](std::vector<apiv3::CloudProviderRegionInstanceType>& list) {
        apiv3::CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts opts;
        // ClusterType narrows the request, and the same value is used again when the volume step
        // looks up the instance type.
        opts.ClusterType = over->ClusterType;
        auto r = serv.GetCloudProviders()->GetCloudProviderRegionInstanceTypes(
            requestContext(serv), sourceProvider(serv), *over->RegionID, &opts);
        if (r.err) return r.err;
        // When the response has no data the list is left as it was.
        list = r.value.Data.value_or(list);
        return errors::Error{};
      },
      s.InstanceType ? s.InstanceType->InstanceTypeId : "");
  return prompts(serv).Ask({{.Prompt = choice,
                             .Label = labels[1],
                             .Skip = flagGiven(serv, FlagConsts.InstanceType.Long),
                             .InitDependSteps = {labels[0]},
                             .PostAnswerHook = [&serv, &o](const apiv3::CloudProviderRegionInstanceType& t) {
                               // Caches the whole instance type so the volume step can read its
                               // family without another request.
                               serv.SetInstanceTypePtr(std::make_shared<apiv3::CloudProviderRegionInstanceType>(t));
                               o.InstanceType = t.InstanceTypeId;
                             }}});
}

// labels[0] names the instance-type step this one depends on; labels[1] is the question shown.
errors::Error PromptVolumeType(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  if (auto err = checkLabels(labels, 2, "volume type")) return err;
  if (auto err = needRegion(over)) return err;
  auto& o = serv.GetClusterOptions();
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "VolumeTypeName";
  choice->ItemsFunc = [&serv, &o, over](prompt::ItemList& out) -> errors::Error {
    auto& api = *serv.GetCloudProviders();
    auto ctx = requestContext(serv);
    std::string provider = sourceProvider(serv);
    auto r = api.GetCloudProviderRegionVolumeTypes(ctx, provider, *over->RegionID, nullptr);
    if (r.err) return r.err;
    // The cache is empty when the instance type step was skipped, e.g. given by flag; then the
    // type is looked up by o.InstanceType, and an unknown id fails the step.
    if (!serv.GetInstanceTypePtr()) {
      apiv3::CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts opts;
      opts.ClusterType = over->ClusterType;
      apiv3::CloudProviderRegionInstanceType found;
      if (auto err = GetInstanceByID(api, ctx, provider, *over->RegionID, &opts, o.InstanceType, found)) return err;
      serv.SetInstanceTypePtr(std::make_shared<apiv3::CloudProviderRegionInstanceType>(found));
    }
    std::string family = serv.GetInstanceTypePtr()->FamilyName;
    std::vector<apiv3::CloudProviderRegionVolumeType> kept;
    // Keeps a volume type only when its supported family list contains the instance family; a type
    // with no family list is always dropped.
    for (const auto& v : r.value.Data.value_or(kept)) {
      const auto& families = v.SupportedInstanceFamilyNames.value_or(std::vector<std::string>{});
      if (std::find(families.begin(), families.end(), family) != families.end()) kept.push_back(v);
    }
    const auto& s = source(serv);
    // Moves the source volume type to the front by swapping, as the region step does.
    if (s.Storage) swapToFront(kept, [&](const auto& v) { return v.VolumeTypeId == s.Storage->VolumeTypeId; });
    out = kept;
    return {};
  };
  return prompts(serv).Ask({{.Prompt = choice,
                             .Label = labels[1],
                             .Skip = flagGiven(serv, FlagConsts.VolumeType.Long),
                             .InitDependSteps = {labels[0]},
                             .PostAnswerHook = [&o](const apiv3::CloudProviderRegionVolumeType& v) {
                               o.VolumeType = v.VolumeTypeId;
                               // For configurable volume types the properties id is the volume
                               // type id itself, e.g. choosing gp3 also sets VolumeProperties to
                               // gp3.
                               if (In(PropertyConfigurableVolumeType, v.VolumeTypeId))
                                 o.VolumeProperties = v.VolumeTypeId;
                             }}});
}

// Labels are the preset question, the size question and the IOPS question, in that order.
errors::Error PromptVolumeProperties(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  if (auto err = checkLabels(labels, 3, "volume properties")) return err;
  if (auto err = needRegion(over)) return err;
  auto& o = serv.GetClusterOptions();
  auto r = serv.GetCloudProviders()->GetVolumeProperties(requestContext(serv), sourceProvider(serv), *over->RegionID,
                                                         o.VolumeType, nullptr);
  if (r.err) return r.err;
  auto sets = r.value.Data.value_or(std::vector<apiv3::VolumeProperties>{});
  const auto& s = source(serv);
  // Preset volume types choose a named property set, with the source's set first, and need no size
  // or IOPS.
  if (In(propertyPresetVolumeType, o.VolumeType)) {
    if (s.Storage)
      swapToFront(sets, [&](const auto& p) { return p.VolumePropertiesId == s.Storage->VolumePropertiesId; });
    auto choice = std::make_shared<prompt::SelectPrompter>();
    choice->MainDisplayField = "VolumePropertiesName";
    choice->Items = sets;
    return prompts(serv).Ask({{.Prompt = choice,
                               .Label = labels[0],
                               .Skip = flagGiven(serv, FlagConsts.VolumeProperties.Long),
                               .PostAnswerHook = [&o](const apiv3::VolumeProperties& p) {
                                 // Choosing a preset clears any size and IOPS left by an earlier
                                 // configurable choice.
                                 o.VolumeProperties = p.VolumePropertiesId;
                                 o.VolumePropertySize.reset();
                                 o.VolumePropertyIOPS.reset();
                               }}});
  }
  // Volume types that are neither preset nor configurable need no further answers.
  if (!In(PropertyConfigurableVolumeType, o.VolumeType)) return {};
  if (sets.empty()) return noPropertySet(o.VolumeType);
  // Size and IOPS bounds come from the first property set; the source size, when present, is
  // offered as the size default.
  auto questions = sizeAndIopsQuestions(
      o, sets.front(), labels[1], labels[2], s.Storage ? std::optional(s.Storage->Size) : std::nullopt,
      flagGiven(serv, FlagConsts.VolumeSize.Long), flagGiven(serv, FlagConsts.VolumeIops.Long));
  return prompts(serv).Ask(std::move(questions));
}

errors::Error PromptNetworking(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "networking")) return err;
  auto& o = serv.GetClusterOptions();
  // A private source lists Private first; any answer other than "Public" selects private
  // networking.
  bool privateFirst = source(serv).PrivateNetworking;
  return prompts(serv).Ask(
      {{.Prompt = prompt::NewSimpleSelect(privateFirst ? std::vector<std::string>{"Private", "Public"}
                                                       : std::vector<std::string>{"Public", "Private"}),
        .Label = labels[0],
        .Skip = flagGiven(serv, FlagConsts.Networking.Long),
        .PostAnswerHook = [&o](const std::string& a) { o.PrivateNetworking = a != "Public"; }}});
}

errors::Error PromptIPRanges(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  if (auto err = checkLabels(labels, 2, "ip ranges")) return err;
  // The private-networking choice must arrive through the override block, since this step is
  // meaningless without it.
  if (!over || !over->PrivateNetworking) return errors::New("missing private networking");
  // Private clusters have no allow-list, and a CIDR flag already supplies one, so both cases ask
  // nothing.
  if (*over->PrivateNetworking || flagGiven(serv, FlagConsts.CidrBlocks.Long)) return {};
  // The source's current list is embedded in the option text, which is why the branch below
  // matches this option by its prefix.
  std::string useSource = "Use source cluster's setting: " + getClusterAllowedIPList(serv);
  std::string choice;
  if (auto err = prompts(serv).Ask({{.Prompt = prompt::NewSimpleSelect({useSource, "Yes", "No"}),
                                     .Label = labels[0],
                                     .PostAnswerHookE = prompt::BindStr(choice)}}))
    return err;
  if (choice.empty()) return {};  // nothing was asked
  std::vector<apiv3::AllowedIpRange> ranges;
  if (choice == "Yes") {
    std::vector<std::string> answers;
    if (auto err = askRepeatedly(serv, labels[1], ValidateCIDR, answers)) return err;
    for (const auto& a : answers)
      for (auto& r : ParseCIDRBlocks(a)) ranges.push_back(std::move(r));
  } else if (choice.find("Use source cluster's setting") != std::string::npos) {
    // A source without ranges leaves the list empty.
    ranges = source(serv).AllowedIpRanges.value_or(ranges);
  }
  auto& data = serv.GetClusterOptions().AllowIpRangeMap.Data;
  // An empty result, from "No" or an empty source list, clears the map instead of storing an empty
  // list.
  if (ranges.empty())
    data.reset();
  else
    data = BuildCIDRList(ranges);
  return {};
}

errors::Error PromptRestorePoint(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "restore point")) return err;
  auto& o = serv.GetClusterOptions();
  // No default is offered, and an empty answer leaves SelectedRestorePointInTime unset.
  return prompts(serv).Ask({textInput(
      labels[0], prompt::ValidateRestoreTime, std::nullopt,
      [&o](const std::string& a) {
        if (!a.empty()) o.SelectedRestorePointInTime = a;
      },
      flagGiven(serv, FlagConsts.RestorePoint.Long))});
}

errors::Error PromptBackupRetentionPeriod(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "backup retention period")) return err;
  auto& o = serv.GetClusterOptions();
  return prompts(serv).Ask({textInput(
      labels[0], ValidateBackupRetentionPeriod, std::nullopt,
      [&o](const std::string& a) { o.BackupRetentionPeriod = Lower(a); },
      flagGiven(serv, FlagConsts.BackupRetentionPeriod.Long))});
}

errors::Error PromptPGConfig(ClusterServ& serv, const Labels& labels, const OverideParams*) {
  if (auto err = checkLabels(labels, 1, "pg config")) return err;
  auto& o = serv.GetClusterOptions();
  // The source's settings are marshalled into the default text; the hook replaces the whole map
  // with the parsed answer.
  return prompts(serv).Ask({textInput(
      labels[0], ValidatePgConfig, MarshalPgConfig(source(serv).PgConfig),
      [&o](const std::string& a) { o.PgConfigMap.Data = ParseSettingsAnswer(a); },
      flagGiven(serv, FlagConsts.PgConfig.Long))});
}

// Takes no labels and gates on the record's provider and region rather than the source's.
errors::Error PromptCSPSubscriptionIDRestore(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  if (!In(HskyProviders, o.Provider)) return {};
  auto r = serv.GetCloudProviders()->GetPeAllowedPrincipalIds(requestContext(serv), o.Provider, o.Region);
  if (r.err) return r.err;
  // A non-empty list from the service is stored as is and nothing is asked.
  if (r.value.Data && !r.value.Data->empty()) {
    o.CspSubscriptionIDs = *r.value.Data;
    return {};
  }
  return prompts(serv).Ask({{.PromptFactory = subscriptionIdsInput(o),
                             .Label = std::string(messages::PROMPT_CSP_SUBSCRIPTION_ID),
                             .Skip = flagGiven(serv, FlagConsts.CspSubscriptionIDs.Long),
                             .PostAnswerHook = [&o](const std::string& a) { o.CspSubscriptionIDs = splitIds(a); }}});
}

errors::Error PromptServiceAccountIdsRestore(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // Only the "hsky:gcp" provider, compared exactly, uses service account ids.
  if (o.Provider != "hsky:gcp") return {};
  auto r = serv.GetCloudProviders()->GetServiceAccountIds(requestContext(serv), o.Provider, o.Region);
  if (r.err) return r.err;
  // Ids listed by the service win even over ids given by flag.
  if (r.value.Data && !r.value.Data->empty()) {
    o.ServiceAccountIds = *r.value.Data;
    return {};
  }
  // With nothing listed, a given flag or non-interactive mode keeps the ids already in the record.
  if (flagGiven(serv, FlagConsts.ServiceAccountIDs.Long) || !prompts(serv).InteractiveModeEnabled()) return {};
  std::vector<std::string> ids;
  if (auto err = askRepeatedly(serv, messages::PROMPT_CSP_SERVICE_ACCOUNT_IDS, nullptr, ids)) return err;
  o.ServiceAccountIds = ids;
  return {};
}

errors::Error PromptSuperuserAccess(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // The provider is lowercased first, so "AWS" passes the membership test as "aws" does.
  if (!In(ByoaProviders, Lower(o.Provider))) return {};
  return prompts(serv).Ask(
      {yesNoFlag(messages::PROMPT_SUPERUSER_ACCESS, o.SuperuserAccess, serv, FlagConsts.SuperuserAccess)});
}

errors::Error PromptPgvector(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask(
      {yesNoFlag(messages::PROMPT_PGVECTOR, serv.GetClusterOptions().Pgvector, serv, FlagConsts.Pgvector)});
}

errors::Error PromptPgBouncerRestore(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask(
      {yesNoFlag(messages::PROMPT_PGBOUNCER, serv.GetClusterOptions().PgBouncer, serv, FlagConsts.PgBouncer)});
}

errors::Error PromptPgBouncerSettingsRestore(ClusterServ& serv, const Labels& labels, const OverideParams* over) {
  // Only labels[0] is read, so extra labels are accepted.
  if (labels.empty()) return errors::New("wrong number of labels in prompt pgbouncer settings");
  std::string operation = over && over->PgBouncerSettingsOperation ? *over->PgBouncerSettingsOperation : "";
  // The operation chooses which map and flag the step works on; any value other than the two named
  // ones is an error.
  if (operation != "read-write" && operation != "read-only") return errors::New("missing PgBouncer settings operation");
  auto& o = serv.GetClusterOptions();
  bool readWrite = operation == "read-write";
  // Nothing is asked when PgBouncer is off, or for read-only settings when read-only workloads are
  // off.
  if (!o.PgBouncer || (!readWrite && !o.ReadOnlyConnections)) return {};
  PGConfigMap& target = readWrite ? o.PgBouncerRWSettings : o.PgBouncerROSettings;
  const Flag& flag = readWrite ? FlagConsts.PgBouncerRWSettings : FlagConsts.PgBouncerROSettings;
  return prompts(serv).Ask({textInput(
      labels[0], ValidatePgConfig, MarshalPgBouncerSettings(source(serv).PgBouncer, operation),
      [&target](const std::string& a) {
        // An empty answer leaves the chosen map as it was.
        if (!a.empty()) target.Data = ParseSettingsAnswer(a);
      },
      flagGiven(serv, flag.Long))});
}

errors::Error PromptPostGIS(ClusterServ& serv, const Labels&, const OverideParams*) {
  return prompts(serv).Ask(
      {yesNoFlag(messages::PROMPT_POSTGIS, serv.GetClusterOptions().PostGIS, serv, FlagConsts.PostGIS)});
}

}  // namespace skyherd::cmd::cluster::common
