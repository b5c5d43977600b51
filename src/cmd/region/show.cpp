// region show: the regions of the current project, filtered by provider and status.
#include <algorithm>
#include <cctype>

#include "apiv3/cloud_providers_api.hpp"
#include "cmd/region/common.hpp"
#include "cmd/region/region.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::region {
namespace {

// The state of region show: the filters, from the flags or chosen; empty means all.
struct PromptRegion {
  // This is a reference, so the context given to ShowRegionsCmd must outlive the command that
  // holds this state.
  context::Context& Ctx;
  // This stays null until runShow sets it, and the provider prompt's item callback dereferences
  // it.
  std::shared_ptr<apiv3::CloudProvidersApi> ProviderApi{};
  // PromptRegionInfo reads whether each flag was changed through this pointer, so runShow must set
  // it first.
  cli::FlagSet* Flags = nullptr;
  // Both strings are written by their flags and may be overwritten by the prompts. An empty value
  // sends no filter for that field.
  std::string Provider{};
  std::string Status{};

  errors::Error PromptRegionInfo();
};

errors::Error PromptRegion::PromptRegionInfo() {
  auto providers = std::make_shared<prompt::SelectPrompter>();
  providers->MainDisplayField = "CloudProviderName";
  // When a provider is already set, the list stays empty and the API is not called. Otherwise the
  // service's providers follow a leading "All" entry, which is marked as connected.
  providers->ItemsFunc = [this](prompt::ItemList& out) {
    std::vector<apiv3::CloudProvider> items;
    if (Provider.empty()) {
      auto res = ProviderApi->GetCloudProviders(Ctx.Ctx(), nullptr);
      if (res.err) return res.err;
      items.push_back(apiv3::CloudProvider{.CloudProviderId = "All", .CloudProviderName = "All", .Connected = true});
      // A response without data is treated as an empty list, so only "All" is offered.
      auto listed = res.value.Data.value_or(std::vector<apiv3::CloudProvider>{});
      items.insert(items.end(), listed.begin(), listed.end());
      cmdutil::LabelProviders(items);
    }
    out = std::move(items);
    return errors::Error();
  };
  // Choosing "All" in either prompt clears the filter to an empty string, and any other choice is
  // kept as it is.
  auto all = [](const std::string& chosen) { return chosen == "All" ? std::string() : chosen; };
  // The provider is asked first, then the status. A prompt whose flag was changed on the command
  // line is skipped and keeps the flag's value.
  return Ctx.prompts.Ask({
      {.Prompt = providers,
       .Label = std::string(messages::PROMPT_PROVIDER),
       .Skip = Flags->Changed(FlagConsts.Provider.Long),
       .PostAnswerHook = [this, all](const apiv3::CloudProvider& p) { Provider = all(p.CloudProviderId); }},
      {.Prompt = prompt::NewSimpleSelect(
           {"All", "Active", "Activating", "Deleted", "Deleting", "Inactive", "Suspended", "Suspending", "Error"}),
       .Label = "Status",
       .Skip = Flags->Changed(FlagConsts.Status.Long),
       .PostAnswerHook = [this, all](const std::string& s) { Status = all(s); }},
  });
}

std::string upper(std::string s) {
  // Each char is cast to unsigned char before std::toupper, which avoids undefined behaviour on
  // negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

value::Value regionRow(const apiv3::Region& r) {
  std::vector<std::string> tags;
  // A region without tags gets an empty tags column rather than a missing one.
  if (r.Tags)
    for (const auto& t : *r.Tags) tags.push_back(t.TagName);
  return value::Record{
      "RegionDetails",
      {cmdutil::Column("ProviderId", "Provider Id", r.CloudProviderId),
       cmdutil::Column("RegionContinent", "Region Continent", r.Continent),
       cmdutil::Column("RegionId", "Region Id", r.RegionId), cmdutil::Column("RegionName", "Region Name", r.RegionName),
       cmdutil::Column("RegionStatus", "Region Status", r.Status),
       cmdutil::LinesColumn("RegionTags", "Region Tags", tags)}};
}

errors::Error runShow(cli::Command& cmd, PromptRegion& p) {
  p.ProviderApi = p.Ctx.ClientV3()->CloudProvidersApi;
  p.Flags = &cmd.Flags();
  // The API pointer and the flag set must be in place before this call, because the prompts
  // dereference both.
  if (auto err = p.PromptRegionInfo()) return err;
  apiv3::CloudProvidersApiGetRegionsOpts opts;
  if (!p.Provider.empty()) opts.CloudProviderIds = value::Value(value::List{p.Provider});
  // The service receives the status in upper case. For example, "--status suspended" is sent as
  // "SUSPENDED".
  if (!p.Status.empty()) opts.Status = value::Value(value::List{upper(p.Status)});
  auto res = p.ProviderApi->GetRegions(p.Ctx.Ctx(), &opts);
  if (res.err) return res.err;
  value::List rows;
  // A response without data prints an empty listing.
  for (const auto& r : res.value.Data.value_or(std::vector<apiv3::Region>{})) rows.push_back(regionRow(r));
  return cmdutil::PrintListing(p.Ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Regions");
}

}  // namespace

std::unique_ptr<cli::Command> ShowRegionsCmd(context::Context& ctx) {
  // The state is shared: the flags write into it and the RunE callback holds a copy of the
  // pointer, so it lives as long as the command.
  auto p = std::make_shared<PromptRegion>(PromptRegion{.Ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("show", "Show all supported regions");
  cmd->Long =
      "\nView all supported regions by Skyherd\n\nUser can filter the result by:\n  'provider'  \n   region current "
      "'status'";
  cmd->Example = fmt::Sprintf(
      "%[1]v region show\n%[1]v region show --provider azure\n%[1]v region show --status suspended\n"
      "%[1]v region show --provider azure --status active",
      definitions::ModuleName);
  cmd->Args = cli::ArbitraryArgs();
  cmd->Flags().StringVar(&p->Provider, std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Provider.Short),
                         "", "Provider ID");
  cmd->Flags().StringVar(&p->Status, std::string(FlagConsts.Status.Long), std::string(FlagConsts.Status.Short), "",
                         "Region current status");
  // These calls add the shared output-format, credential, project and interactive flags to the
  // command.
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject,
                      context::ApplyFlag::FlagInteractive});
  cmd->RunE = [p](cli::Command& c, const cli::Args&) { return runShow(c, *p); };
  return cmd;
}

}  // namespace skyherd::cmd::region
