/*
 * Builds ready-made single-choice questions for cluster architecture, region, instance type and
 * network. Each Select function sets up a SelectPrompter whose ItemsFunc fetches the list from the
 * API only when the prompt asks for items, and then passes it to askChoice. askChoice wraps the
 * widget in one Question, binds the answer to a local variable and copies it to out only when Ask
 * succeeds. labelOf runs the caller's option functions to work out the question's label.
 */
#include "cmd/common/selections.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "apiv3/cloud_providers_api.hpp"
#include "apiv3/cluster_architectures_api.hpp"
#include "messages/messages.hpp"
#include "pkg/prompt/prompt.hpp"

namespace skyherd::cmd::common {
namespace {

// Options run in order, so a later one overrides an earlier label; the Default they may set is
// thrown away.
std::string labelOf(std::string_view defaultLabel, Options opts) {
  PromptOption option{"", std::string(defaultLabel)};
  for (const auto& f : opts) f(option);
  return option.Label;
}

// Asks one single choice and stores the chosen item into `out` (left empty when nothing is asked
// or the question fails).
template <class T>
errors::Error askChoice(const prompt::Prompts& prompts, std::string label,
                        std::shared_ptr<prompt::SelectPrompter> widget, T& out) {
  // out is reset first, so a failed or skipped question leaves an empty record instead of the
  // caller's earlier value.
  out = T{};
  T chosen{};
  prompt::Question q;
  q.Label = std::move(label);
  q.Prompt = std::move(widget);
  // The answer hook writes into chosen, not into out, and chosen reaches out only after Ask
  // returns no error.
  q.PostAnswerHookE = prompt::BindObj(chosen);
  if (auto err = prompts.Ask({std::move(q)})) return err;
  out = std::move(chosen);
  return {};
}

// The `data` list of a listing answer, or what the call failed with.
template <class R, class E>
errors::Error dataOf(const apiv3::Result<R>& res, std::vector<E>& items) {
  if (res.err) return res.err;
  // An answer with no data gives an empty list rather than an error.
  items = res.value.Data.value_or(std::vector<E>{});
  return {};
}

}  // namespace

errors::Error SelectArchitecture(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                                 const apiv3::APIClient& client, apiv3::ClusterArchitecture& out, Options opts) {
  auto widget = std::make_shared<prompt::SelectPrompter>();
  widget->MainDisplayField = "ClusterArchitectureName";
  // client is captured by reference and ctx by copy; the callback runs during the Ask call inside
  // askChoice, while the caller's client is still alive.
  widget->ItemsFunc = [&client, ctx](prompt::ItemList& list) {
    std::vector<apiv3::ClusterArchitecture> all;
    if (auto err = dataOf(client.ClusterArchitecturesApi->GetClusterArchitectures(ctx, nullptr), all)) return err;
    // Disabled architectures are removed before the list is numbered, and the rest keep their
    // answer order.
    std::erase_if(all, [](const apiv3::ClusterArchitecture& a) { return !a.Enabled; });
    list = std::move(all);
    return errors::Error();
  };
  return askChoice(prompts, labelOf(messages::PROMPT_CLUSTER_ARCH, opts), std::move(widget), out);
}

errors::Error SelectRegion(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                           const apiv3::APIClient& client, const std::string& providerId,
                           apiv3::CloudProviderRegion& out, Options opts) {
  auto widget = std::make_shared<prompt::SelectPrompter>();
  widget->MainDisplayField = "RegionName";
  widget->ItemsFunc = [&client, ctx, providerId](prompt::ItemList& list) {
    std::vector<apiv3::CloudProviderRegion> all;
    if (auto err = dataOf(client.CloudProvidersApi->GetCloudProviderRegions(ctx, providerId, nullptr), all)) return err;
    list = std::move(all);
    return errors::Error();
  };
  return askChoice(prompts, labelOf(messages::SETUP_CSP_PROMPT_REGION, opts), std::move(widget), out);
}

errors::Error SelectInstanceType(const prompt::Prompts& prompts, const apiv3::RequestContext& ctx,
                                 const apiv3::APIClient& client, const std::string& providerId,
                                 const std::string& regionId, apiv3::CloudProviderRegionInstanceType& out,
                                 Options opts) {
  auto widget = std::make_shared<prompt::SelectPrompter>();
  widget->DisplayTemplate = "{{ .InstanceTypeName }}({{ .Cpu }}vCPU, {{ .Ram }}GB RAM)";
  widget->ItemsFunc = [&client, ctx, providerId, regionId](prompt::ItemList& list) {
    std::vector<apiv3::CloudProviderRegionInstanceType> all;
    auto res = client.CloudProvidersApi->GetCloudProviderRegionInstanceTypes(ctx, providerId, regionId, nullptr);
    if (auto err = dataOf(res, all)) return err;
    // Sorts by vCPU and then by RAM, and the stable sort keeps answer order on ties; e.g. cpu/ram
    // 4/16, 2/8, 2/4, 0.5/0.5 become 0.5/0.5, 2/4, 2/8, 4/16.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.Cpu != b.Cpu ? a.Cpu < b.Cpu : a.Ram < b.Ram; });
    list = std::move(all);
    return errors::Error();
  };
  return askChoice(prompts, labelOf(messages::SETUP_CSP_PROMPT_INSTANCE, opts), std::move(widget), out);
}

errors::Error SelectNetwork(const prompt::Prompts& prompts, std::string& out, Options opts) {
  // A fixed two-item list, so out gets the chosen text itself.
  return askChoice(prompts, labelOf(messages::SETUP_CSP_PROMPT_NETWOKRING, opts),
                   prompt::NewSimpleSelect({"Public", "Private"}), out);
}

}  // namespace skyherd::cmd::common
