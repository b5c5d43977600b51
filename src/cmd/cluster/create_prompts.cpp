/*
 * Implements the prompt steps, command frame and reporting helpers that the create commands share.
 * Every step reaches the same ClusterOptions through serv.GetClusterOptions() and writes its
 * answer there in a PostAnswerHook, and later steps read those answers. The architecture gates the
 * HA questions and filters the provider, Postgres type and version lists, the provider picks the
 * regions, and the Postgres type filters the versions. Select lists are fetched from the v3 API
 * through ItemsFunc with serv's request context, and an API error is returned from the list
 * function. createOption::start must run before any step so that Options and Client exist.
 */
#include "cmd/cluster/create_prompts.hpp"

#include <algorithm>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/cluster_architectures_api.hpp"
#include "apiv3/postgres_api.hpp"
#include "cmd/cluster/common/report.hpp"
#include "cmd/cluster/common/steps_detail.hpp"
#include "cmd/common/tags.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::cmd::cluster {

using common::ClusterServ;
using common::OverideParams;
using common::detail::requestContext;

// Keeps a pointer to c, so c must outlive the record's use. A new Options object replaces the
// previous one, so no answer from an earlier execution carries over, and the builder set and
// payload are reset too.
void createOption::start(context::Context& c, std::string_view clusterType) {
  Ctx = &c;
  Client = c.ClientV3();
  Options = std::make_shared<common::ClusterOptions>();
  Options->ClusterType = std::string(clusterType);
  BaseClusterOption = {};
  payload = {};
}

// Lists the enabled architectures and stores the chosen ClusterArchitectureId.
errors::Error promptArchitectureInfoCreateCluster(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "ClusterArchitectureName";
  // serv is captured by reference, so it must stay alive for as long as the prompt may call this
  // function.
  choice->ItemsFunc = [&serv](prompt::ItemList& out) -> errors::Error {
    auto r = serv.GetClientPtr()->ClusterArchitecturesApi->GetClusterArchitectures(requestContext(serv), nullptr);
    if (r.err) return r.err;
    std::vector<apiv3::ClusterArchitecture> kept;
    // kept is still empty when given to value_or, so a response without Data yields no items.
    // value_or returns a copy, so pushing into kept leaves the range being walked untouched.
    // Disabled architectures and the one with id "vxdm" are dropped.
    for (const auto& a : r.value.Data.value_or(kept))
      if (a.Enabled && a.ClusterArchitectureId != "vxdm") kept.push_back(a);
    out = kept;
    return {};
  };
  return common::detail::prompts(serv).Ask({{.Prompt = choice,
                                             .Label = std::string(messages::PROMPT_CLUSTER_ARCH),
                                             .PostAnswerHook = [&o](const apiv3::ClusterArchitecture& a) {
                                               o.ClusterArchitecture = a.ClusterArchitectureId;
                                             }}});
}

errors::Error promptHAReplicas(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  if (o.ClusterArchitecture != "ha") return {};
  // Asked only for architecture "ha". "1 Replica" stores "1" and the other choice stores "2".
  return common::detail::prompts(serv).Ask(
      {{.Prompt = prompt::NewSimpleSelect({"1 Replica", "2 Replicas"}),
        .Label = std::string(messages::PROMPT_HA_REPLICAS),
        .PostAnswerHook = [&o](const std::string& a) { o.HaStandbyReplicas = a == "1 Replica" ? "1" : "2"; }}});
}

errors::Error promptReadOnlyConnections(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // Like the replica count, this is asked only for "ha"; other architectures leave
  // ReadOnlyConnections as it was.
  if (o.ClusterArchitecture != "ha") return {};
  return common::detail::prompts(serv).Ask(
      {common::detail::yesNo(messages::PROMPT_READ_ONLY_CONNECTIONS, o.ReadOnlyConnections)});
}

errors::Error promptProvider(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "CloudProviderName";
  choice->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    apiv3::CloudProvidersApiGetCloudProvidersOpts opts;
    // The provider list is filtered by the architecture chosen earlier and by the cluster type; an
    // unset type is sent as an empty string.
    opts.ClusterArchitectureIds = value::Value(o.ClusterArchitecture);
    opts.ClusterType = o.ClusterType.value_or("");
    auto r = serv.GetClientPtr()->CloudProvidersApi->GetCloudProviders(requestContext(serv), &opts);
    if (r.err) return r.err;
    auto providers = r.value.Data.value_or(std::vector<apiv3::CloudProvider>{});
    // The providers pass through cmdutil::LabelProviders before being listed.
    cmdutil::LabelProviders(providers);
    out = providers;
    return {};
  };
  return common::detail::prompts(serv).Ask(
      {{.Prompt = choice,
        .Label = std::string(messages::PROMPT_PROVIDER),
        .PostAnswerHook = [&o](const apiv3::CloudProvider& p) { o.Provider = p.CloudProviderId; }}});
}

errors::Error promptRegion(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->MainDisplayField = "RegionName";
  choice->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    // Regions are those of the provider stored by promptProvider, so this step must follow it.
    auto r = serv.GetClientPtr()->CloudProvidersApi->GetCloudProviderRegions(requestContext(serv), o.Provider, nullptr);
    if (r.err) return r.err;
    std::vector<apiv3::CloudProviderRegion> active;
    // Only regions whose Status is exactly "ACTIVE" are kept, with the same value_or pattern as
    // the architecture list.
    for (const auto& region : r.value.Data.value_or(active))
      if (region.Status == "ACTIVE") active.push_back(region);
    // An empty filtered list is returned as an error rather than shown as an empty menu.
    if (active.empty()) return errors::New("there is no ACTIVE region");
    out = active;
    return {};
  };
  return common::detail::prompts(serv).Ask(
      {{.Prompt = choice,
        .Label = std::string(messages::PROMPT_REGION),
        .PostAnswerHook = [&o](const apiv3::CloudProviderRegion& r) { o.Region = r.RegionId; }}});
}

errors::Error promptClusterName(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // ValidateEmpty rejects a blank name, and BindStr stores the accepted text in ClusterName.
  return common::detail::prompts(serv).Ask(
      {{.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
        .Label = std::string(messages::PROMPT_CLUSTER_NAME),
        .PostAnswerHookE = prompt::BindStr(o.ClusterName)}});
}

errors::Error promptClusterPassword(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  // The input is masked and checked by ValidatePassword before it is stored in Password.
  return common::detail::prompts(serv).Ask(
      {{.PromptFactory =
            prompt::NewInputPrompterFactory({prompt::WithPassword(), prompt::WithValidate(prompt::ValidatePassword)}),
        .Label = std::string(messages::PROMPT_PASSWORD),
        .PostAnswerHookE = prompt::BindStr(o.Password)}});
}

// Asks two questions in sequence: the Postgres type, then a version list that depends on it.
errors::Error promptPGInfoCreateCluster(ClusterServ& serv, const Labels&, const OverideParams*) {
  auto& o = serv.GetClusterOptions();
  auto types = std::make_shared<prompt::SelectPrompter>();
  types->MainDisplayField = "PgTypeName";
  // Types are filtered by architecture and cluster type; an unset type is sent as "".
  types->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    apiv3::PostgresApiGetPgTypesOpts opts;
    opts.ClusterArchitectureIds = value::Value(o.ClusterArchitecture);
    opts.ClusterType = o.ClusterType.value_or("");
    auto r = serv.GetClientPtr()->PostgresApi->GetPgTypes(requestContext(serv), &opts);
    if (r.err) return r.err;
    out = r.value.Data.value_or(std::vector<apiv3::PgType>{});
    return {};
  };
  // An error in the type question is returned before the version question is asked.
  if (auto err = common::detail::prompts(serv).Ask(
          {{.Prompt = types,
            .Label = std::string(messages::PROMPT_PG_TYPE),
            .PostAnswerHook = [&o](const apiv3::PgType& t) { o.PostgresType = t.PgTypeId; }}}))
    return err;
  auto versions = std::make_shared<prompt::SelectPrompter>();
  versions->MainDisplayField = "PgVersionName";
  versions->ItemsFunc = [&serv, &o](prompt::ItemList& out) -> errors::Error {
    apiv3::PostgresApiGetPgVersionsOpts opts;
    opts.ClusterArchitectureIds = value::Value(o.ClusterArchitecture);
    // The version query carries the type just stored, so this list can only be built after the
    // first Ask.
    opts.PgTypeIds = value::Value(o.PostgresType);
    opts.ClusterType = o.ClusterType.value_or("");
    auto r = serv.GetClientPtr()->PostgresApi->GetPgVersions(requestContext(serv), &opts);
    if (r.err) return r.err;
    // Missing Data gives an empty list. As an example of the text order, ids "16", "15" and "9"
    // end up as "9", "16", "15". stable_sort keeps the API's order among equal ids.
    auto list = r.value.Data.value_or(std::vector<apiv3::PgVersion>{});
    // Newest first, comparing the ids as texts.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.PgVersionId > b.PgVersionId; });
    out = list;
    return {};
  };
  // The chosen version id goes into PostgresVersion.
  return common::detail::prompts(serv).Ask(
      {{.Prompt = versions,
        .Label = std::string(messages::PROMPT_PG_VERSION),
        .PostAnswerHook = [&o](const apiv3::PgVersion& v) { o.PostgresVersion = v.PgVersionId; }}});
}

// Existing tags are chosen first and new ones created second; both calls append to the same local
// list.
errors::Error askTags(context::Context& ctx, common::ClusterOptions& o) {
  std::vector<apiv3::TagRequest> tags;
  if (auto err = cmd::common::PromptSelectAssignTags(ctx, tags)) return err;
  if (auto err = cmd::common::PromptCreateAssignTags(ctx, tags)) return err;
  // Tags are appended to o.Tags without clearing it. An encode or decode failure returns at once
  // and leaves the tags already appended in place. A missing color is stored as "".
  for (const auto& t : tags) {
    // The requests are drafts that the tag prompts made; read one back through its JSON form.
    std::string text;
    apiv3::TagDraft draft;
    if (auto err = json::encode(t, {}, text)) return err;
    if (auto err = apiv3::Decode(text, draft)) return err;
    o.Tags.push_back({.Name = draft.TagName, .Color = draft.Color.value_or("")});
  }
  return {};
}

std::unique_ptr<cli::Command> newCreateCommand(context::Context& ctx, createOption& opt, std::string_view shortHelp,
                                               std::string_view longHelp, std::string_view configFileUsage) {
  auto cmd = std::make_unique<cli::Command>("create", std::string(shortHelp));
  cmd->Long = std::string(longHelp);
  const auto& f = common::FlagConsts.ClusterConfigFile;
  // The flag writes into opt.ConfigFile by address, so opt must outlive the command. Its default
  // is empty, which complete reads as the signal to ask questions.
  cmd->PersistentFlags().StringVar(&opt.ConfigFile, std::string(f.Long), std::string(f.Short), "",
                                   std::string(configFileUsage));
  // The pre-run check is tied to the same long flag name that was just registered.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(ctx, {std::string(f.Long)});
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
  return cmd;
}

bool confirmCreate(context::Context& ctx, std::ostream& err, const std::string& clusterName) {
  // %q quotes the cluster name after the confirmation text, and the abort message is the one
  // reported for a decline.
  return cmdutil::Confirmed(ctx, err, fmt::Sprintf("%s%q", messages::CONFIRM_CREATE_CLUSTER, clusterName),
                            messages::ABORT_CREATE_CLUSER);
}

void printCreated(context::Context& ctx, std::ostream& err, std::string_view groupWord, const std::string& id,
                  const std::string& extra) {
  // Forwards to the shared started report with the create messages, the given group word, the id
  // and any extra text.
  common::PrintStarted(ctx, err, messages::STARTED_CREATE_CLUSTER, messages::SHOW_CLUSTER_ID, groupWord, id, extra);
}

}  // namespace skyherd::cmd::cluster
