#pragma once
// What the cloud-provider commands share: the provider ids of a customer's own account, the
// table of the group's flag names, the project list checks, the connection test, and the
// provider, region and volume-type questions of the catalogue listings.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_providers.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::cloud_provider {

// Provider ids of a customer's own cloud account.
inline constexpr std::array<std::string_view, 3> SupportProviders{"aws", "azure", "gcp"};

using cmdutil::Flag;

struct flagConsts {
  Flag Provider{"provider", "p"};
  Flag Region{"region", "r"};
  Flag VolumeType{"volume-type", ""};
  Flag InstanceType{"instance-type", ""};
  Flag Architecture{"cluster-architecture", "A"};
  Flag Networking{"networking", "n"};
  Flag AccountID{"account-id", ""};
  Flag SubscriptionID{"subscription-id", ""};
  Flag GCPProjectID{"gcp-project-id", ""};
  Flag Run{"run", "R"};
  Flag SkipPreflight{"skip-preflight", "S"};
  Flag Passport{"passport", ""};
  Flag ActivateRegion{"activate-region", ""};
  Flag Onboard{"onboard", "O"};
  Flag Architectures{"cluster-architectures", ""};
};
inline constexpr flagConsts FlagConsts{};
// Its short name in the commands' code.
inline constexpr const flagConsts& fc = FlagConsts;

// The exit status with which the pre-flight script reports too low service quotas.
inline constexpr int ExitCodeQuotaLimit = 2;

// The projects as the service lists them, in its order.
using Projects = std::vector<apiv3::Project>;

// Succeeds when a project of exactly that name is listed: "project is required" for an empty
// name, "not found the project %q" otherwise.
errors::Error ValidateProject(const Projects& projects, const std::string& name);
// A copy of `ctx` carrying the id of the first project of that name under CtxProjectID. The name
// must have passed ValidateProject.
apiv3::RequestContext WithProjectID(const Projects& projects, const apiv3::RequestContext& ctx,
                                    const std::string& name);

// Whether the current project lists the provider of that id as connected.
errors::Error IsConnected(context::Context& ctx, const apiv3::CloudProvider& provider, bool& connected);

// The provider, region and volume type of a catalogue listing, from flags or asked for: each
// question is asked when its field is empty, whatever the interactive mode.
struct PromptProvider {
  context::Context& Ctx;
  std::shared_ptr<apiv3::CloudProvidersApi> ProviderApi{};
  errors::Error Err{};
  std::string Provider{};
  std::string Region{};
  std::string InstanceType{};
  std::string VolumeType{};

  // Completes Provider, then Region.
  errors::Error GetRegion();
  // Completes Provider, Region, then VolumeType.
  errors::Error GetVolumeType();

 private:
  errors::Error getProvider();
};

}  // namespace skyherd::cmd::cloud_provider
