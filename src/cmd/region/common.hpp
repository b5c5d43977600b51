#pragma once
// What the region commands share: their flag names, the locator of the region that a state
// change acts on, the status filter behind it, and the frame of the three state changes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/models_providers.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::region {

using cmdutil::Flag;

struct flagConsts {
  Flag Provider{"provider", "p"};
  Flag Region{"region", "r"};
  Flag Status{"status", "s"};
  Flag Tags{"tags", ""};
};
inline constexpr flagConsts FlagConsts{};

// The provider and region of a state change, from the flags or asked for (in interactive mode).
struct PromptLocateRegion {
  context::Context& Ctx;
  std::shared_ptr<apiv3::APIClient> Client{};
  std::string Provider{};
  std::string Region{};
  std::vector<std::string> Tags{};  // "name" or "name=color" entries (activate only)

  // Asks for the provider, then for one of its regions whose status allows `action`
  // ("activate", "suspend" or "delete"); a field already set is not asked for.
  errors::Error LocateRegion(std::string_view action);
};

// The regions, in order, whose status allows the action; "there is no region to %v" when none.
errors::Error FilterRegionsByAction(const std::vector<apiv3::CloudProviderRegion>& regions, std::string_view action,
                                    std::vector<apiv3::CloudProviderRegion>& out);

// The label of the region question for an action: "Following regions can be activated", ...
std::string regionLabel(std::string_view action);

struct CommandText {
  std::string use, shortText, longText, example;
};

// A state change: no arguments; --provider and --region bound to the locator, then the flags
// that `addFlags` adds; required --provider and --region unless interactive mode is on; the
// confirm, credential, project and interactive flag groups.
std::unique_ptr<cli::Command> NewStateChangeCmd(context::Context& ctx, const CommandText& text,
                                                const std::shared_ptr<PromptLocateRegion>& locator,
                                                const std::function<void(cli::FlagSet&)>& addFlags = {});

// Locates the region for the action, runs `prepare` (when given), asks "Are you sure you want to
// <action> region <id> " and, on yes, runs `send` and reports the start; on no, reports the
// cancellation. The reports go to the command's standard error.
errors::Error RunStateChange(cli::Command& cmd, PromptLocateRegion& locator, std::string_view action,
                             const std::function<errors::Error()>& prepare,
                             const std::function<errors::Error(apiv3::CloudProvidersApi&)>& send);

}  // namespace skyherd::cmd::region
