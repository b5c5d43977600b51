#pragma once
// What the cloud-provider commands share: the provider ids of a customer's own account, the
// table of the group's flag names, the project list checks, the connection test, the download
// and run of the cloud scripts, and the provider, region and volume-type questions of the
// catalogue listings.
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
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

namespace skyherd::cmd::cloud_provider {

// Provider ids of a customer's own cloud account.
inline constexpr std::array<std::string_view, 3> SupportProviders{"aws", "azure", "gcp"};

struct Flag {
  std::string_view Long;
  std::string_view Short;  // empty: no short form
};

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

// Appends " (Skyherd)" to the name of a service-hosted provider and " (Your Cloud Account)" to
// every other one; the entry "All" keeps its name.
void LabelProviders(std::vector<apiv3::CloudProvider>& providers);

using ScriptRepository = context::ScriptRepository;
// The repository of the published scripts: its address (a setting of this build) and their
// digests.
ScriptRepository PublishedScripts();
// The digests of the published scripts (script_digests.cpp).
std::map<std::string, std::string, std::less<>> PublishedScriptDigests();

// Fetches a cloud script from the script repository (branch from SKHD_CLOUD_UTILITIES_BRANCH,
// "main" when unset or empty) and verifies it against its published digest. A 404 answer fails
// with its body as the error text.
errors::Error DownloadScriptFromRemote(const http::Client& client, const ScriptRepository& repo,
                                       std::string_view provider, std::string_view name, std::string& script);

// Runs a script with `bash -s -- args...`, the script on its standard input and its output on
// ours, and waits for it. A non-zero exit gives the status and "exit status N"; a shell that
// cannot be started gives status 0 and the start error.
errors::Error RunScript(std::string_view script, const std::vector<std::string>& args, int& status);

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
