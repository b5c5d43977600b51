#pragma once
// What the distributed-cluster commands share: the flag names, the pre-run check of their
// mandatory flags, the reading and checking of their YAML configuration files (whose records are
// in file_forms.hpp), the forms of settings, address ranges and maintenance windows, the loading of an existing cluster's
// groups, the builders of new data and witness groups (create and add-group), the confirmation
// and the result lines.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/models.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/vxdm/file_forms.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "pkg/file/yaml.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::vxdm {

// The names of the flags of the distributed-cluster commands: the cluster commands' where they
// share one.
struct flagConsts {
  cmdutil::Flag ConfigFile = cluster::common::FlagConsts.ClusterConfigFile;
  cmdutil::Flag Deleted = cluster::common::FlagConsts.Deleted;
  cmdutil::Flag ID = cluster::common::FlagConsts.ID;
  cmdutil::Flag GroupID{"group-id", "g"};
  cmdutil::Flag ReadOnly = cluster::common::FlagConsts.ReadOnly;
  cmdutil::Flag ReadWrite = cluster::common::FlagConsts.ReadWrite;
  cmdutil::Flag Metrics = cluster::common::FlagConsts.Metrics;
  cmdutil::Flag Logs = cluster::common::FlagConsts.Logs;
};
inline constexpr flagConsts FlagConsts{};

// Reads the YAML file into the record and checks the record's declared rules.
template <class T>
errors::Error ReadConfigFile(const std::string& path, T& record) {
  if (auto err = file::UnmarshalYAMLFromFile(path, record)) return err;
  return validation::Validate(record);
}

// The extension rule of every configuration file: ".yaml" in any letter case.
errors::Error CheckConfigExtension(const std::string& path);

// An id that names something in a request path must not be empty, "." or "..". `name` is the
// flag (with its dashes) or the file key that gave it.
errors::Error CheckID(std::string_view name, std::string_view id);

// Pre-run check: every flag of `mandatory` must be on the command line (also in interactive
// mode); then the flags of `ids` that were given must hold usable ids.
cli::RunFuncE MandatoryFlags(std::vector<std::string> mandatory, std::vector<std::string> ids);
// The check of the commands that name their cluster by --id alone (delete, pause, resume).
cli::RunFuncE MandatoryID();

// ---- Values of the files as wire data

// Tags of the file: one TagDraft per tag in file order; an empty list gives null.
apiv3::Nullable<std::vector<apiv3::TagRequest>> TagsOf(const cluster::common::Tags& tags);
// The settings of a pgConfigMap sorted by name.
errors::Error SettingsOf(const value::Value& pgConfigMap, std::vector<apiv3::ArrayOfNameValueObjectsInner>& out);
// The ranges of an allowIpRangeMap in file order.
errors::Error RangesOf(const value::Value& allowIpRangeMap, std::vector<apiv3::AllowedIpRange>& out);
// Whether the file gave the key (an empty list counts as given).
inline bool Given(const value::Value& v) { return !v.isNull(); }

// The day number (Sunday 0 .. Saturday 6) of a weekday written in full in any letter case
// (common::ParseStartDay); an unknown name fails with its message after the name of `group`.
errors::Error StartDay(std::string_view group, std::string_view name, double& day);
// A window of a new group: enabled unless the file says isEnabled: false; day 0 and an empty
// time when not given.
errors::Error NewWindow(std::string_view group, const FileMaintenanceWindow& w, apiv3::MaintenanceWindow& out);
// A changed window: enabled unless the file says isEnabled: false; the given day and time, else
// the current ones (left out when the group has no window). Nothing when the file gives none of
// the three keys (`changed` false).
errors::Error ChangedWindow(std::string_view group, const FileMaintenanceWindow& w,
                            const std::shared_ptr<apiv3::MaintenanceWindow>& current, bool& changed,
                            apiv3::MaintenanceWindow& out);

// ---- Checks of new data groups (create and add-group)

// Whether the allow-list and the settings of an entry can be read.
errors::Error CheckForms(const value::Value& allowIpRangeMap, const value::Value& pgConfigMap);

// Networking, allow-list, volume and retention period of one new data group, and the day names
// of its window.
errors::Error CheckNewDataGroup(std::string_view group, const NewDataGroup& g);
// The provider id (when given) and the day name of a new witness group's window.
errors::Error CheckNewWitnessGroup(std::string_view group, const NewWitnessGroup& g);
// "data group 2", "witness group 1": how messages name the n-th (from 1) entry of a file.
std::string EntryName(std::string_view kind, std::size_t index);

// ---- The existing cluster

struct ClusterGroups {
  std::vector<apiv3::DataGroup> Data;        // cluster order
  std::vector<apiv3::WitnessGroup> Witness;  // cluster order
};
// Reads the cluster (GetDeletedCluster with `deleted`) and its data and witness groups.
errors::Error FillSourceCluster(context::Context& ctx, apiv3::APIClient& client, const std::string& id, bool deleted,
                                apiv3::ClusterDetail& cluster, ClusterGroups& groups);
// The data and witness groups of the cluster's group list; other entries are skipped.
errors::Error GroupsOf(const apiv3::ClusterDetail& cluster, ClusterGroups& groups);
// Keyed by group id; a later group with the same id replaces an earlier one.
template <class G>
std::map<std::string, G> ByID(const std::vector<G>& groups) {
  std::map<std::string, G> m;
  for (const auto& g : groups) m[g.GroupId] = g;
  return m;
}

// ---- Builders of new groups (create and add-group)

// What a new data group takes from the cluster rather than from its entry.
struct GroupBase {
  std::string Provider;
  std::string PgType;
  std::string PgVersion;
  double Nodes = 0;
  // Property-configurable volume types send the type as their properties id (create); otherwise
  // the entry's volumeProperties is sent as written (add-group).
  bool PropertiesFromType = true;
};
// One CreateDataGroup; service-hosted providers fetch principal ids and (hosted Google Cloud)
// service accounts that the entry does not list.
errors::Error BuildNewDataGroup(context::Context& ctx, apiv3::APIClient& client, std::string_view group,
                                const NewDataGroup& g, const GroupBase& base, apiv3::CreateDataGroup& out);
// The instance type and storage that the service computes for a witness group.
errors::Error SizeWitnessGroup(context::Context& ctx, apiv3::APIClient& client, const std::string& provider,
                               const std::string& region, apiv3::UtilsCalculateWitnessGroupParamsData& out);
// One CreateWitnessGroup: region check against the provider's regions, sizing, the part.
errors::Error BuildNewWitnessGroup(context::Context& ctx, apiv3::APIClient& client, std::string_view group,
                                   const NewWitnessGroup& g, const std::string& defaultProvider, double nodes,
                                   apiv3::CreateWitnessGroup& out);

// ---- Results

// The result lines on the command's message stream: the started text and the cluster id; with
// `hint`, the bold hint to follow the cluster with vxdm show (common::PrintStarted).
void PrintStarted(context::Context& ctx, cli::Command& cmd, std::string_view started, const std::string& clusterId,
                  bool hint);
// The cluster id of a ClusterIdResponse ("" when absent).
std::string ClusterIdOf(const apiv3::ClusterIdResponse& r);

// The standard flag groups of the commands that change something: credential, confirmation and
// project.
void UseChangeFlags(context::Context& ctx, cli::Command& cmd);
// Runs the three steps of an option record in order, stopping at the first error.
template <class O>
errors::Error RunSteps(O& o) {
  if (auto err = o.complete()) return err;
  if (auto err = o.validate()) return err;
  return o.run();
}
// The run of a command whose option record has the three steps; the record learns its command.
template <class O>
void BindSteps(cli::Command& cmd, std::shared_ptr<O> o) {
  cmd.RunE = [o](cli::Command& self, const cli::Args&) {
    o->cmd = &self;
    return RunSteps(*o);
  };
}

// What sets one of the four file commands (create, update, add-group, restore) apart.
struct FileCommand {
  std::string_view use{}, alias{}, shortText{};  // alias: none when empty
  std::string_view longText{}, sample{};         // the help text ends with the configuration-file sample
  // Flags after --config-file (restore's --deleted); may be empty.
  std::function<void(cli::Command&)> moreFlags{};
};
// The file command without its run.
std::unique_ptr<cli::Command> NewFileCmdFrame(context::Context& ctx, const FileCommand& texts, std::string& configFile);
// A file command: --config-file (mandatory), the flags that `texts` adds, the standard flag groups
// of a change, and the three steps of the option record `o`, which holds ConfigFile and cmd.
template <class O>
std::unique_ptr<cli::Command> NewFileCmd(context::Context& ctx, const FileCommand& texts, std::shared_ptr<O> o) {
  auto cmd = NewFileCmdFrame(ctx, texts, o->ConfigFile);
  BindSteps(*cmd, std::move(o));
  return cmd;
}

}  // namespace skyherd::cmd::vxdm
