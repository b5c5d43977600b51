/*
 * Implements the shared frame of the region state changes: a command builder, a locator that finds
 * the provider and region, a status filter and the run sequence. NewStateChangeCmd binds
 * --provider and --region straight into a PromptLocateRegion, and the locator's prompt hooks fill
 * those same fields when the flags are absent. RunStateChange then calls LocateRegion.
 * LocateRegion also stores the API client that the later send step uses, so it must run first. The
 * region list offered depends on FilterRegionsByAction, which keeps only regions whose status
 * permits the action.
 */
#include "cmd/region/common.hpp"

#include <algorithm>
#include <map>

#include "apiv3/cloud_providers_api.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::region {

// Status matching is exact and case-sensitive, and regions keep their input order; e.g. for
// "activate", the list ACTIVE, INACTIVE, SUSPENDED yields INACTIVE, SUSPENDED. An unknown action,
// or a list with no match, gives the "there is no region" error.
errors::Error FilterRegionsByAction(const std::vector<apiv3::CloudProviderRegion>& regions, std::string_view action,
                                    std::vector<apiv3::CloudProviderRegion>& out) {
  static const std::map<std::string_view, std::vector<std::string_view>> allowed{
      {"delete", {"ACTIVE", "ACTIVATING", "SUSPENDED", "SUSPENDING"}},
      {"suspend", {"ACTIVE"}},
      {"activate", {"SUSPENDED", "INACTIVE"}},
  };
  // Cleared first so a reused vector never keeps regions from an earlier call.
  out.clear();
  auto statuses = allowed.find(action);
  if (statuses != allowed.end()) {
    for (const auto& r : regions)
      if (std::find(statuses->second.begin(), statuses->second.end(), r.Status) != statuses->second.end())
        out.push_back(r);
  }
  if (out.empty()) return fmt::Errorf("there is no region to %v", action);
  return {};
}

std::string regionLabel(std::string_view action) {
  static const std::map<std::string_view, std::string_view> participles{
      {"activate", "activated"}, {"suspend", "suspended"}, {"delete", "deleted"}};
  auto it = participles.find(action);
  // An action missing from the map is used as the word itself.
  return fmt::Sprintf(messages::REGION_PROMPT_REGION, it == participles.end() ? action : it->second);
}

errors::Error PromptLocateRegion::LocateRegion(std::string_view action) {
  // Stored so RunStateChange can reach the API after this returns.
  Client = Ctx.ClientV3();
  auto providers = std::make_shared<prompt::SelectPrompter>();
  providers->MainDisplayField = "CloudProviderName";
  providers->ItemsFunc = [this](prompt::ItemList& out) {
    std::vector<apiv3::CloudProvider> items;
    // With --provider given, the question is skipped, so no list is fetched.
    if (Provider.empty()) {
      auto res = Client->CloudProvidersApi->GetCloudProviders(Ctx.Ctx(), nullptr);
      if (res.err) return res.err;
      // Missing data counts as an empty list and fails with "None of providers"; labels are added
      // only after that check.
      items = res.value.Data.value_or(items);
      if (items.empty()) return errors::New("None of providers");
      cmdutil::LabelProviders(items);
    }
    out = std::move(items);
    return errors::Error();
  };
  auto err =
      Ctx.prompts.Ask({{.Prompt = providers,
                        .Label = std::string(messages::PROMPT_PROVIDER),
                        .Skip = !Provider.empty(),
                        .PostAnswerHook = [this](const apiv3::CloudProvider& p) { Provider = p.CloudProviderId; }}});
  if (err) return err;

  // Asked only once the provider is known: its regions are fetched then.
  auto regions = std::make_shared<prompt::SelectPrompter>();
  regions->DisplayTemplate = "{{.RegionName}}({{.Status}})";
  // The action is copied into the lambda, which the prompter keeps, so the lambda does not depend
  // on the caller's string.
  regions->ItemsFunc = [this, action = std::string(action)](prompt::ItemList& out) {
    std::vector<apiv3::CloudProviderRegion> items;
    if (Region.empty()) {
      auto res = Client->CloudProvidersApi->GetCloudProviderRegions(Ctx.Ctx(), Provider, nullptr);
      if (res.err) return res.err;
      auto all = res.value.Data.value_or(items);
      // An empty region list reads as an unknown provider; regions that exist but allow nothing
      // fail in the filter instead.
      if (all.empty()) return fmt::Errorf("The provider %q is invalid", Provider);
      if (auto e = FilterRegionsByAction(all, action, items)) return e;
    }
    out = std::move(items);
    return errors::Error();
  };
  return Ctx.prompts.Ask({{.Prompt = regions,
                           .Label = regionLabel(action),
                           .Skip = !Region.empty(),
                           .PostAnswerHook = [this](const apiv3::CloudProviderRegion& r) { Region = r.RegionId; }}});
}

std::unique_ptr<cli::Command> NewStateChangeCmd(context::Context& ctx, const CommandText& text,
                                                const std::shared_ptr<PromptLocateRegion>& locator,
                                                const std::function<void(cli::FlagSet&)>& addFlags) {
  auto cmd = std::make_unique<cli::Command>(text.use, text.shortText);
  cmd->Long = text.longText;
  cmd->Example = fmt::Sprintf(text.example, definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  // Unsorted, help lists flags in the order they are added: provider, region, then any from
  // addFlags, then the flag groups.
  flags.SortFlags = false;
  // The flags write into the shared locator, which the caller's lambdas keep alive.
  flags.StringVar(&locator->Provider, std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Provider.Short), "",
                  "Provider ID");
  flags.StringVar(&locator->Region, std::string(FlagConsts.Region.Long), std::string(FlagConsts.Region.Short), "",
                  "Region ID");
  if (addFlags) addFlags(flags);
  cmd->PreRunE =
      cmdutil::PrecheckRequiredFlag(ctx, {std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long)});
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::Credential,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  return cmd;
}

errors::Error RunStateChange(cli::Command& cmd, PromptLocateRegion& locator, std::string_view action,
                             const std::function<errors::Error()>& prepare,
                             const std::function<errors::Error(apiv3::CloudProvidersApi&)>& send) {
  if (auto err = locator.LocateRegion(action)) return err;
  if (prepare)
    if (auto err = prepare()) return err;
  // A declined question returns no error and skips the send.
  if (!cmdutil::Confirmed(locator.Ctx, cmd.ErrOrStderr(), cmdutil::Operation{action, "region " + locator.Region}))
    return {};
  if (auto err = send(*locator.Client->CloudProvidersApi)) return err;
  // Reported only after the send succeeds, and flushed so it appears before later output.
  cmd.ErrOrStderr() << fmt::Sprintf(messages::STARTED_OPERATION, action) << '\n' << std::flush;
  return {};
}

}  // namespace skyherd::cmd::region
