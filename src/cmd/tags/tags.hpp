#pragma once
// The `tag` group: the organization's tags, name and colour pairs that other commands assign to
// projects, regions and clusters.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::tags {

using cmdutil::Flag;

struct FlagConstTable {
  Flag ID{"id", "i"};
  Flag Name{"name", "n"};
  Flag Color{"color", "r"};
};
inline constexpr FlagConstTable FlagConsts{};

std::unique_ptr<cli::Command> TagsCmd(context::Context& ctx);

std::unique_ptr<cli::Command> TagCreateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> TagUpdateCmd(context::Context& ctx);
std::unique_ptr<cli::Command> TagDeleteCmd(context::Context& ctx);
std::unique_ptr<cli::Command> TagsShowCmd(context::Context& ctx);

// Asks to confirm `operation` followed by a blank and `subject`; on yes runs `change` and reports
// success, on no reports the cancellation. Reports go to `out`, a line each.
errors::Error ConfirmAndRun(context::Context& ctx, std::ostream& out, std::string_view operation,
                            std::string_view subject, const std::function<errors::Error()>& change);

}  // namespace skyherd::cmd::tags
