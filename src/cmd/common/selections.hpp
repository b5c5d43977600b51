#pragma once
// Ready-made single-choice questions over the service's catalogue and the networking kinds.
// Each asks one question through the prompts given; with interactive mode off nothing is fetched or
// asked and the result is left empty (an empty record, or the empty text).
#include <functional>
#include <initializer_list>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_catalogue.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_providers.hpp"
#include "pkg/prompt/flow.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::common {

// What an option function may change: the question's label (its default is the selection's
// own label) and a default that no selection reads.
struct PromptOption {
  std::string Default;
  std::string Label;
};
using OptionFunc = std::function<void(PromptOption&)>;
using Options = std::initializer_list<OptionFunc>;

// The enabled cluster architectures of the project in `ctx`, in answer order, shown by name.
errors::Error SelectArchitecture(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                                 const apiv3::APIClient& client, apiv3::ClusterArchitecture& out, Options opts = {});
// The regions of a cloud provider, in answer order, shown by name.
errors::Error SelectRegion(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                           const apiv3::APIClient& client, const std::string& providerId,
                           apiv3::CloudProviderRegion& out, Options opts = {});
// The instance types of a region, ordered by vCPU count and then RAM, shown as
// "m5.large(2vCPU, 8GB RAM)".
errors::Error SelectInstanceType(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                                 const apiv3::APIClient& client, const std::string& providerId,
                                 const std::string& regionId, apiv3::CloudProviderRegionInstanceType& out,
                                 Options opts = {});
// "Public" or "Private".
errors::Error SelectNetwork(const prompt::Prompts& prompts, std::string& out, Options opts = {});

}  // namespace skyherd::cmd::common
