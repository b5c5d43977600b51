// region activate: makes a region of the current project ready to host clusters, with tags.
#include "apiv3/cloud_providers_api.hpp"
#include "cmd/common/tags.hpp"
#include "cmd/region/common.hpp"
#include "cmd/region/region.hpp"
#include "pkg/prompt/prompt.hpp"

namespace skyherd::cmd::region {
namespace {

// The tags of --tags, or, without them in interactive mode, the chosen and the typed ones.
errors::Error gatherTags(PromptLocateRegion& l, std::vector<apiv3::TagRequest>& tags) {
  // Flag tags take precedence and stop any prompting. Each entry is parsed by ParseTagInput, so
  // "name2=blue" gives name2 in blue and a bare "name1" gives no color.
  if (!l.Tags.empty()) {
    for (const auto& entry : l.Tags) tags.push_back(apiv3::ToValue(common::ParseTagInput(entry)));
    return {};
  }
  // Outside interactive mode and without --tags the list stays empty, and the request then sends
  // it as null.
  if (!l.Ctx.prompts.InteractiveModeEnabled()) return {};
  // Existing tags are offered first, then new ones are typed; both append to the same vector.
  if (auto err = common::PromptSelectAssignTags(l.Ctx, tags)) return err;
  return common::PromptCreateAssignTags(l.Ctx, tags);
}

// `tags` is filled by the prepare step and read by the send step. RunStateChange runs prepare
// before send, so both lambdas can capture it by reference within this call.
errors::Error runActivate(cli::Command& cmd, PromptLocateRegion& l) {
  std::vector<apiv3::TagRequest> tags;
  return RunStateChange(
      cmd, l, "activate", [&] { return gatherTags(l, tags); },
      [&](apiv3::CloudProvidersApi& api) {
        apiv3::ActivateRegionBody body;
        // An empty list goes out as {"tags":null} rather than an empty array.
        if (tags.empty())
          body.Tags.setNull();
        else
          body.Tags = tags;
        apiv3::CloudProvidersApiActivateRegionOpts opts{.Body = apiv3::ToValue(body)};
        return api.ActivateRegion(l.Ctx.Ctx(), l.Provider, l.Region, &opts).err;
      });
}

}  // namespace

std::unique_ptr<cli::Command> ActivateCmd(context::Context& ctx) {
  auto l = std::make_shared<PromptLocateRegion>(PromptLocateRegion{.Ctx = ctx});
  auto cmd = NewStateChangeCmd(
      ctx,
      {"activate", "Set a region to an active state",
       "Set a region to an active state, and make it ready to provision a cluster",
       "%[1]v region activate\n%[1]v region activate --provider azure\n%[1]v region activate --region uksouth\n"
       "%[1]s region activate --provider azure --region uksouth --tags name1 --tags name2=blue\n"
       "%[1]s region activate --provider azure --region uksouth --tags name2=#FF0000"},
      l, [l](cli::FlagSet& flags) {
        // Bound to the shared locator, so RunE sees the values parsed from the command line.
        flags.StringSliceVar(&l->Tags, std::string(FlagConsts.Tags.Long), std::string(FlagConsts.Tags.Short), {},
                             "Assign tags to the project in the format name=color (color is optional)");
      });
  cmd->RunE = [l](cli::Command& c, const cli::Args&) { return runActivate(c, *l); };
  return cmd;
}

}  // namespace skyherd::cmd::region
