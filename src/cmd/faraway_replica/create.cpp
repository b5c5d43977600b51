// faraway-replica create: a replica of an existing cluster in another region of its provider,
// described by a configuration file or by answers to questions.
#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/payload.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/steps.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/common/tags.hpp"
#include "cmd/faraway_replica/faraway_replica.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/prompt/validators.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::faraway_replica {
namespace {

namespace common = cluster::common;

// The keys of the configuration file and the rules it must meet.
constexpr std::string_view kFileKeys[] = {
    "sourceClusterId",
    "clusterName",
    "tags",
    "iamAuthentication",
    "region",
    "instanceType",
    "volumeType",
    "volumeProperties",
    "volumePropertySize",
    "volumePropertyIOPS",
    "networking",
    "allowIpRangeMap",
    "pgConfigMap",
    "backupRetentionPeriod",
    "cspSubscriptionIDs",
    "serviceAccountIds",
    "superuserAccess",
    "customMaintenanceWindow",
    "tdeKey",
};
// Only these six keys must be present; every other key in kFileKeys is optional, and
// ReadConfigFile gets both lists.
constexpr validation::FieldRules kFileRules[] = {
    {"sourceClusterId", "required"}, {"clusterName", "required"}, {"region", "required"},
    {"instanceType", "required"},    {"volumeType", "required"},  {"networking", "required"},
};

// The command state; the prompt steps reach it through ClusterServ.
struct createReplicaOption : common::ClusterDetails {
  // An empty value selects the interactive route in complete; otherwise the file is read.
  std::string ConfigFile;
  // Filled by buildPayload and sent by run.
  apiv3::CreateFarawayReplica payload;
  // Set at the start of each RunE call; run writes its messages to this command's error stream.
  cli::Command* cmd = nullptr;
};

std::string providerOf(const apiv3::ClusterDetail& c) { return c.Provider ? c.Provider->CloudProviderId : ""; }

// The replica's provider is always taken from the source and overrides any the options held.
// Options must already exist, which complete ensures.
void takeSource(createReplicaOption& o, const apiv3::ClusterDetail& source) {
  o.SourceCluster = std::make_shared<apiv3::ClusterDetail>(source);
  o.Options->Provider = providerOf(source);
}

// On the file route the file fills Options, then the source is read by the id it gave.
// CanAddFarawayReplica is not checked here as it is on the interactive route, so the service
// decides whether the source can take a replica.
errors::Error optionsFromFile(createReplicaOption& o) {
  if (auto err = common::ReadConfigFile(o.ConfigFile, kFileKeys, kFileRules, *o.Options)) return err;
  // The source is read by its id; the replica always has the source's provider.
  auto finder = common::NewFinder(*o.Ctx, {});
  finder->fetcher.ClusterID = o.Options->SourceClusterId;
  apiv3::ClusterDetail source;
  if (auto err = finder->fetcher.Fetch(source)) return err;
  takeSource(o, source);
  return {};
}

// Has the signature BatchCustom steps take. The labels and override parameters are not used; only
// the replica name is asked, and an empty answer is refused.
errors::Error promptBaseInfoCreateReplica(common::ClusterServ& serv, const std::vector<std::string>&,
                                          const common::OverideParams*) {
  auto& o = serv.GetClusterOptions();
  return serv.GetContextPtr()->prompts.Ask(
      {{.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
        .Label = std::string(messages::PROMPT_FARAWAY_REPLICA_NAME),
        .PostAnswerHookE = prompt::BindStr(o.ClusterName)}});
}

errors::Error optionsFromInteraction(createReplicaOption& o) {
  // The source labels make the provider, region and cluster questions read as being about the
  // source cluster.
  auto finder = common::NewFinder(*o.Ctx, {"cluster"}, common::kSourceLabels);
  apiv3::ClusterDetail source;
  if (auto err = finder->fetcher.Fetch(source)) return err;
  // A source that does not state it can take a replica counts as unable, and it is refused before
  // any question about the replica.
  if (!source.CanAddFarawayReplica.value_or(false))
    return fmt::Errorf("the cluster %s doesn't support adding faraway replica", fmt::Printable(source.ClusterId));
  takeSource(o, source);
  // The file route gets this id from the file; here it comes from the fetched source.
  o.Options->SourceClusterId = source.ClusterId;

  namespace m = messages;
  auto labels = [](std::initializer_list<std::string_view> l) { return std::vector<std::string>(l.begin(), l.end()); };
  // The steps are listed in the order they ask, all against the same options. Only the provider
  // step gets labels, so its region and instance-type questions speak of the replica. Any error
  // from the batch is returned before tags are asked.
  auto err = common::BatchCustom(
      o, nullptr,
      {
          {{}, promptBaseInfoCreateReplica},
          {{}, common::PromptIAMInfoCreate},
          {labels({m::PROMPT_FARAWAY_REPLICA_REGION, m::PROMPT_INSTANCE_TYPE}), common::PromptProviderInfo},
          {{}, common::PromptVolumeInfo},
          {{}, common::PromptNetworkingInfo},
          {{}, common::PromptCSPSubscriptionID},
          {{}, common::PromptServiceAccountIds},
          {{}, common::PromptPGConfigCreate},
          {{}, common::PromptBackupRetentionPeriodCreate},
          {{}, common::PromptCustomMaintenanceWindow},
          {{}, common::PromptSuperuserAccessCreate},
          {{}, common::PromptTDEKeyFAR},
      });
  if (err) return err;
  // Tags are first picked from existing ones, then new ones are added to the same list, and all of
  // them are appended to Options->Tags.
  std::vector<apiv3::TagRequest> tags;
  if (auto e = cmd::common::PromptSelectAssignTags(*o.Ctx, tags)) return e;
  if (auto e = cmd::common::PromptCreateAssignTags(*o.Ctx, tags)) return e;
  for (auto& t : common::TagsFromRequests(tags)) o.Options->Tags.push_back(std::move(t));
  return {};
}

// Options is made fresh on every run, so nothing from an earlier run carries over, and the cluster
// type is fixed before either route fills the rest.
errors::Error complete(createReplicaOption& o) {
  o.Client = o.Ctx->ClientV3();
  o.Options = std::make_shared<common::ClusterOptions>();
  o.Options->ClusterType = "faraway_replica";
  return o.ConfigFile.empty() ? optionsFromInteraction(o) : optionsFromFile(o);
}

// Networking is compared in lower case, so "Private" passes. Private networking is refused with
// any allow list present, even an empty one, since only the presence of Data is tested.
errors::Error validate(const createReplicaOption& o) {
  const auto& opts = *o.Options;
  std::string networking = common::Lower(opts.Networking);
  if (networking != "public" && networking != "private")
    return fmt::Errorf(messages::INVALID_NETWORK_TYPE, opts.Networking);
  if (networking == "private" && opts.AllowIpRangeMap.Data)
    return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
  if (auto err = common::ValidateVolume(opts.VolumeType, opts.VolumePropertyIOPS, opts.VolumePropertySize)) return err;
  return common::ValidateBackupRetentionPeriod(opts.BackupRetentionPeriod);
}

// Volume types outside the property-configurable list keep the properties id as given, with no
// size or IOPS. Configurable types use their own type id as the properties id and add size or IOPS
// only where the type allows each. So gp3 with volumeProperties P1 still sends volumePropertiesId
// gp3, as the tests expect.
std::shared_ptr<apiv3::Storage> storageOf(const common::ClusterOptions& o) {
  auto s = std::make_shared<apiv3::Storage>();
  s->VolumeTypeId = o.VolumeType;
  if (!common::In(common::PropertyConfigurableVolumeType, o.VolumeType)) {
    s->VolumePropertiesId = o.VolumeProperties;
    return s;
  }
  s->VolumePropertiesId = o.VolumeType;
  if (common::In(common::PropertyConfigurableVolumeSize, o.VolumeType)) s->Size = o.VolumePropertySize;
  if (common::In(common::PropertyConfigurableVolumeIOPS, o.VolumeType)) s->Iops = o.VolumePropertyIOPS;
  return s;
}

errors::Error buildPayload(createReplicaOption& o) {
  auto& opts = *o.Options;
  // The provider comes from the source cluster, not from the options.
  std::string provider = o.SourceCluster ? providerOf(*o.SourceCluster) : "";
  apiv3::CreateFarawayReplica body;
  body.ReplicaSourceClusterId = opts.SourceClusterId;
  body.ClusterType = "faraway_replica";
  body.ClusterName = opts.ClusterName;
  body.CspAuth = opts.IamAuthentication;
  body.Region = std::make_shared<apiv3::RegionLink>(apiv3::RegionLink{.RegionId = opts.Region});
  body.InstanceType = std::make_shared<apiv3::InstanceType>(apiv3::InstanceType{.InstanceTypeId = opts.InstanceType});
  if (opts.ServiceAccountIds) body.ServiceAccountIds = *opts.ServiceAccountIds;
  // Principal ids are sent only when the provider contains "hsky", as in "hsky:aws"; for a plain
  // provider such as "aws" they are dropped.
  if (opts.CspSubscriptionIDs && provider.find("hsky") != std::string::npos)
    body.PeAllowedPrincipalIds = *opts.CspSubscriptionIDs;
  // Superuser access is sent only for providers in ByoaProviders, compared in lower case;
  // otherwise the field is left unset.
  if (common::In(common::ByoaProviders, common::Lower(provider))) body.SuperuserAccess = opts.SuperuserAccess;
  body.PrivateNetworking = common::Lower(opts.Networking) == "private";
  body.AllowedIpRanges = opts.AllowIpRangeMap.ToAPI();
  body.Storage = storageOf(opts);
  body.PgConfig = opts.PgConfigMap.ToAPI();
  if (!opts.Tags.empty()) body.Tags = common::ToAPI(opts.Tags);
  if (!opts.BackupRetentionPeriod.empty()) body.BackupRetentionPeriod = opts.BackupRetentionPeriod;
  // The maintenance window is built as for a new cluster.
  apiv3::CreateCluster cluster;
  // FillCustomMaintenanceWindow returns a step that is applied to a scratch CreateCluster, and
  // only its maintenance window is kept. An invalid start day fails here, and run reports it as a
  // payload failure.
  if (auto err = common::BaseClusterOption{}.FillCustomMaintenanceWindow(opts)(cluster)) return err;
  body.MaintenanceWindow = cluster.MaintenanceWindow;
  if (!opts.TdeKey.empty()) body.KeyId = opts.TdeKey;
  o.payload = std::move(body);
  return {};
}

errors::Error run(createReplicaOption& o) {
  // Payload errors are prefixed with FAILED_TO_BUILD_PAYLOAD, and nothing is sent.
  if (auto err = buildPayload(o)) return fmt::Errorf("%v: %v", messages::FAILED_TO_BUILD_PAYLOAD, err.message());
  auto& out = o.cmd->ErrOrStderr();
  // Declining is not an error: the abort note goes to the error stream and no request is made.
  if (!o.Ctx->Confirm(std::string(messages::CONFIRM_FA_REPLICA) + fmt::Quote(o.Options->ClusterName))) {
    out << messages::ABORT_FA_REPLICA << "\n";
    return {};
  }
  // The replica is created through the same CreateCluster call used for a cluster, given the
  // faraway-replica body.
  auto r = o.Client->ClustersApi->CreateCluster(o.Ctx->Ctx(), apiv3::ToValue(o.payload));
  if (r.err) return r.err;
  // A response with no Data gives PrintStarted an empty id.
  std::string id = r.value.Data ? r.value.Data->ClusterId : "";
  common::PrintStarted(*o.Ctx, out, messages::STARTED_FA_REPLICA, messages::SHOW_FA_REPLICA_ID,
                       definitions::SubCommandFar, id);
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> CreateFarawayReplicaCmd(context::Context& ctx) {
  auto o = std::make_shared<createReplicaOption>();
  o->Ctx = &ctx;
  auto cmd = std::make_unique<cli::Command>("create --config-file", "Create a faraway replica");
  cmd->Long = std::string(
                  "Create a faraway replica for a cluster. Skyherd user can create a cross-regional data "
                  "replication.  \nThe replica configurations can be set by a configuration file in YAML format, the "
                  "configuration file specification is mentioned \nbelow. Alternatively, CLI can guide you through "
                  "the configuration setting in an interactive mode if you didn't specify the configuration file. "
                  "\nTo turn on the interactive mode, run \"skyherd config set interactive_mode on\".\n") +
              std::string(messages::CREATE_FA_REPLICA_CONFIG_SAMPLE);
  cmd->Example =
      fmt::Sprintf("%[1]v faraway-replica create\n%[1]v faraway-replica create --config-file path_to_config_file.yaml",
                   definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().SortFlags = false;
  const auto& file = common::FlagConsts.ClusterConfigFile;
  cmd->Flags().StringVar(&o->ConfigFile, std::string(file.Long), std::string(file.Short), "",
                         "Path to the cluster config yaml file, use \u2018faraway-replica create --help\u2019 to "
                         "check the config file specification.");
  cmd->PreRunE = cmdutil::WarpFlagErr(cmdutil::InputCheck(ctx));
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
  // complete must run before validate, which reads the Options that complete creates, and run
  // sends only what passed validate.
  cmd->RunE = [o](cli::Command& self, const cli::Args&) -> errors::Error {
    o->cmd = &self;
    if (auto err = complete(*o)) return err;
    if (auto err = validate(*o)) return err;
    return run(*o);
  };
  return cmd;
}

}  // namespace skyherd::cmd::faraway_replica
