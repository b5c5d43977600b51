// region delete: terminates a region of the current project until it is activated again.
#include "apiv3/cloud_providers_api.hpp"
#include "cmd/region/common.hpp"
#include "cmd/region/region.hpp"

namespace skyherd::cmd::region {

// Deletion needs no prepare step and no body, so the request carries only the provider and region
// located earlier.
std::unique_ptr<cli::Command> DeleteCmd(context::Context& ctx) {
  auto l = std::make_shared<PromptLocateRegion>(PromptLocateRegion{.Ctx = ctx});
  auto cmd = NewStateChangeCmd(
      ctx,
      {"delete", "set a region to a deleted state",
       "set a region to a deleted state and terminate it for longer period user will have to re-activate a deleted "
       "region.",
       "%[1]v region delete\n%[1]v region delete --provider azure\n%[1]v region delete --region uksouth\n"
       "%[1]v region delete --provider azure --region uksouth"},
      l);
  // Both lambdas hold the shared locator, so its flag values stay alive as long as the command
  // does.
  cmd->RunE = [l](cli::Command& c, const cli::Args&) {
    return RunStateChange(c, *l, "delete", {}, [l](apiv3::CloudProvidersApi& api) {
      return api.DeleteRegion(l->Ctx.Ctx(), l->Provider, l->Region).err;
    });
  };
  return cmd;
}

}  // namespace skyherd::cmd::region
