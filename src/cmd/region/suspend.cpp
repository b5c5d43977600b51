// region suspend: puts an active region of the current project to sleep.
#include "apiv3/cloud_providers_api.hpp"
#include "cmd/region/common.hpp"
#include "cmd/region/region.hpp"

namespace skyherd::cmd::region {

std::unique_ptr<cli::Command> SuspendCmd(context::Context& ctx) {
  // NewStateChangeCmd and the RunE callback share the located-region state, and the callback's
  // copy of the pointer keeps it alive.
  auto l = std::make_shared<PromptLocateRegion>(PromptLocateRegion{.Ctx = ctx});
  auto cmd = NewStateChangeCmd(
      ctx,
      {"suspend", "Set a region to a suspended state", "Set a region to a suspended state, and keep it in sleep state",
       "%[1]v region suspend\n%[1]v region suspend --provider azure\n%[1]v region suspend --region uksouth\n"
       "%[1]v region suspend --provider azure --region uksouth"},
      l);
  cmd->RunE = [l](cli::Command& c, const cli::Args&) {
    // The action suspends the provider and region held in the shared state and returns only the
    // call's error.
    return RunStateChange(c, *l, "suspend", {}, [l](apiv3::CloudProvidersApi& api) {
      return api.SuspendRegion(l->Ctx.Ctx(), l->Provider, l->Region).err;
    });
  };
  return cmd;
}

}  // namespace skyherd::cmd::region
