/*
 * Holds the helpers the cloud-provider commands share: project-name checks, a request context
 * carrying the project id, a connection test over the provider list, and the PromptProvider
 * questions. The questions chain: GetVolumeType first completes the region through GetRegion,
 * which first completes the provider through getProvider. Each step skips its question, and the
 * request behind it, when its field is already filled, and stores the chosen item's id in that
 * field.
 */
#include "cmd/cloud_provider/common.hpp"

#include <algorithm>

#include "messages/messages.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cloud_provider {

errors::Error ValidateProject(const Projects& projects, const std::string& name) {
  // An empty name gets its own message before any search.
  if (name.empty()) return errors::New("project is required");
  // The comparison is exact, so "alpha" or "Alpha " do not match "Alpha".
  for (const auto& p : projects)
    if (p.ProjectName == name) return {};
  return fmt::Errorf("not found the project %q", name);
}

apiv3::RequestContext WithProjectID(const Projects& projects, const apiv3::RequestContext& ctx,
                                    const std::string& name) {
  auto it = std::find_if(projects.begin(), projects.end(), [&](const auto& p) { return p.ProjectName == name; });
  // With no match, an empty id is stored rather than an error returned; callers run
  // ValidateProject first.
  return ctx.WithValue(apiv3::CtxProjectID, it == projects.end() ? std::string() : it->ProjectId);
}

errors::Error IsConnected(context::Context& ctx, const apiv3::CloudProvider& provider, bool& connected) {
  // connected is cleared first, so it reads false on every return, including the error one.
  connected = false;
  auto res = ctx.ClientV3()->CloudProvidersApi->GetCloudProviders(ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  // A null data list counts as empty. A match needs the identical id with Connected true, and an
  // absent Connected counts as false.
  for (const auto& p : res.value.Data.value_or(std::vector<apiv3::CloudProvider>{}))
    if (p.CloudProviderId == provider.CloudProviderId && p.Connected.value_or(false)) connected = true;
  return {};
}

// ---- provider, region and volume-type questions -------------------------------------------------

namespace {

// Asks one single choice over the items that `fetch` gives, shown by one field, straight away
// (not through the interactive-mode gate), and hands back the chosen item.
template <class T>
errors::Error askChoice(const term::Console& console, std::string_view label, std::string field,
                        std::function<errors::Error(std::vector<T>&)> fetch, T& chosen) {
  // The prompter is asked directly here, so the question appears whatever the interactive mode.
  auto widget = std::make_shared<prompt::SelectPrompter>();
  widget->MainDisplayField = std::move(field);
  // ItemsFunc captures fetch by reference, which stays valid because Init and Prompt both run
  // before askChoice returns. An error from fetch is returned by ItemsFunc and so ends the
  // question.
  widget->ItemsFunc = [&fetch](prompt::ItemList& out) {
    std::vector<T> items;
    if (auto err = fetch(items)) return err;
    out = std::move(items);
    return errors::Error();
  };
  widget->SetLabel(std::string(label));
  if (auto err = widget->Init()) return err;
  prompt::Answer answer;
  if (auto err = widget->Prompt(console, answer)) return err;
  // The answer is cast back to T; this relies on the prompter holding the chosen item itself, with
  // the type given in ItemsFunc.
  chosen = std::any_cast<T>(answer);
  return {};
}

// The `data` list of a listing answer, or the call's error.
template <class R, class E>
errors::Error dataOf(apiv3::Result<R> res, std::vector<E>& items) {
  if (res.err) return res.err;
  // An absent data list becomes empty, so the callers' empty checks cover both null and [].
  items = res.value.Data.value_or(std::vector<E>{});
  return {};
}

}  // namespace

errors::Error PromptProvider::getProvider() {
  // A provider given by flag skips both the question and the provider-list request.
  if (!Provider.empty()) return {};
  apiv3::CloudProvider chosen;
  auto err = askChoice<apiv3::CloudProvider>(
      Ctx.prompts.console, messages::PROMPT_PROVIDER, "CloudProviderName",
      [this](std::vector<apiv3::CloudProvider>& items) {
        if (auto e = dataOf(ProviderApi->GetCloudProviders(Ctx.Ctx(), nullptr), items)) return e;
        if (items.empty()) return errors::New("None of providers");
        // The providers are relabelled before display, so the menu shows the same names as the
        // listing, e.g. "AWS (Your Cloud Account)".
        cmdutil::LabelProviders(items);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  // The id is stored, not the displayed name.
  Provider = chosen.CloudProviderId;
  return {};
}

errors::Error PromptProvider::GetRegion() {
  // The provider comes first because the region list is fetched under it.
  if (auto err = getProvider()) return err;
  if (!Region.empty()) return {};
  apiv3::CloudProviderRegion chosen;
  auto err = askChoice<apiv3::CloudProviderRegion>(
      Ctx.prompts.console, messages::PROMPT_REGION, "RegionName",
      [this](std::vector<apiv3::CloudProviderRegion>& items) {
        if (auto e = dataOf(ProviderApi->GetCloudProviderRegions(Ctx.Ctx(), Provider, nullptr), items)) return e;
        // An empty region list means the provider id is not known to the service.
        if (items.empty()) return fmt::Errorf("The provider %q is invalid", Provider);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  Region = chosen.RegionId;
  return {};
}

errors::Error PromptProvider::GetVolumeType() {
  // Provider and region are needed first, since the volume-type list is fetched under both.
  if (auto err = GetRegion()) return err;
  if (!VolumeType.empty()) return {};
  apiv3::CloudProviderRegionVolumeType chosen;
  auto err = askChoice<apiv3::CloudProviderRegionVolumeType>(
      Ctx.prompts.console, messages::PROMPT_VOLUME_TYPE, "VolumeTypeName",
      [this](std::vector<apiv3::CloudProviderRegionVolumeType>& items) {
        auto res = ProviderApi->GetCloudProviderRegionVolumeTypes(Ctx.Ctx(), Provider, Region, nullptr);
        if (auto e = dataOf(std::move(res), items)) return e;
        // An empty or null volume-type list is reported as an invalid provider or region.
        if (items.empty()) return fmt::Errorf("The provider %q or region %q is invalid", Provider, Region);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  VolumeType = chosen.VolumeTypeId;
  return {};
}

}  // namespace skyherd::cmd::cloud_provider
