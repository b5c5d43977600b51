// vxdm create: a distributed cluster with its data groups and witness groups, from a YAML file.
#include "apiv3/clusters_api.hpp"
#include "cmd/vxdm/common.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::vxdm {
namespace {

struct CreateVXDMOption {
  context::Context& Ctx;
  std::string ConfigFile{};
  optionsCreateVXDM Options{};
  cli::Command* cmd = nullptr;
  apiv3::CreateClusterWithGroups Payload{};
  std::shared_ptr<apiv3::APIClient> Client{};

  errors::Error complete() {
    Client = Ctx.ClientV3();
    return ReadConfigFile(ConfigFile, Options);
  }

  errors::Error validate() {
    if (auto err = CheckConfigExtension(ConfigFile)) return err;
    const auto& data = *Options.DataGroups;
    for (std::size_t i = 0; i < data.size(); ++i)
      if (auto err = CheckNewDataGroup(EntryName("data group", i + 1), data[i])) return err;
    for (std::size_t i = 0; i < Options.WitnessGroups.size(); ++i)
      if (auto err = CheckNewWitnessGroup(EntryName("witness group", i + 1), Options.WitnessGroups[i])) return err;
    return {};
  }

  errors::Error BuildPayload() {
    Payload = apiv3::CreateClusterWithGroups{.ClusterName = Options.ClusterName,
                                             .ClusterType = "cluster",
                                             .Groups = std::vector<apiv3::AnyOfcreateGroupsItems>{},
                                             .Password = Options.Password,
                                             .Tags = TagsOf(Options.Tags.value_or(cluster::common::Tags{}))};
    const GroupBase base{.Provider = Options.Provider,
                         .PgType = Options.PostgresType,
                         .PgVersion = Options.PostgresVersion,
                         .Nodes = Options.DataNodes,
                         .PropertiesFromType = true};
    const auto& data = *Options.DataGroups;
    for (std::size_t i = 0; i < data.size(); ++i) {
      apiv3::CreateDataGroup group;
      if (auto err = BuildNewDataGroup(Ctx, *Client, EntryName("data group", i + 1), data[i], base, group)) return err;
      Payload.Groups->push_back(apiv3::ToValue(group));
    }
    for (std::size_t i = 0; i < Options.WitnessGroups.size(); ++i) {
      apiv3::CreateWitnessGroup group;
      if (auto err = BuildNewWitnessGroup(Ctx, *Client, EntryName("witness group", i + 1), Options.WitnessGroups[i],
                                          Options.Provider, Options.DataNodes, group))
        return err;
      Payload.Groups->push_back(apiv3::ToValue(group));
    }
    return {};
  }

  errors::Error run() {
    if (auto err = BuildPayload()) return err;
    if (!cmdutil::Confirmed(Ctx, cmd->ErrOrStderr(),
                            std::string(messages::CONFIRM_CREATE_CLUSTER) + fmt::Sprintf("%q", Options.ClusterName),
                            messages::ABORT_CREATE_CLUSER))
      return {};
    auto res = Client->ClustersApi->CreateCluster(Ctx.Ctx(), apiv3::ToValue(Payload));
    if (res.err) return res.err;
    PrintStarted(Ctx, *cmd, messages::STARTED_CREATE_CLUSTER, ClusterIdOf(res.value), true);
    cmd->ErrOrStderr() << messages::VXDM_CLI_DOCS_TIP << "\n";
    return {};
  }
};

}  // namespace

std::unique_ptr<cli::Command> CreateCmd(context::Context& ctx) {
  auto o = std::make_shared<CreateVXDMOption>(CreateVXDMOption{.Ctx = ctx});
  return NewFileCmd(ctx,
                    {
                        .use = "create",
                        .alias = "cc",
                        .shortText = "Create a cluster, powered by NRVL Vexorium",
                        .longText = "Create a Skyherd Vexorium Cluster. The cluster configurations\n"
                                    "and database configurations can be set by a configuration file in YAML format, \n"
                                    "the configuration file specification is as below.",
                        .sample = messages::CREATE_VXDM_CONFIG_SAMPLE,
                    },
                    o);
}

}  // namespace skyherd::cmd::vxdm
