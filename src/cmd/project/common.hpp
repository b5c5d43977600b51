#pragma once
// What the project commands share: their flag names, the lookup of one existing project, the
// tags to assign and the confirmation.
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/models_providers.hpp"
#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::project {

using cmdutil::Flag;

struct FlagConstTable {
  Flag ID{"id", "i"};
  Flag Name{"name", "n"};
  Flag NewName{"new-name", "N"};
};
inline constexpr FlagConstTable FlagConsts{};

// One existing project, named by --id or --name, or else chosen among all projects.
struct FetchProject {
  context::Context& Ctx;
  std::string ProjectID{};    // --id; empty: not given
  std::string ProjectName{};  // --name; empty: not given
  std::string PromptLabel{};  // label of the choice

  // The first project with exactly that id, else the first with exactly that name, else the
  // one chosen (interactive mode only). An id or name that no project has fails.
  errors::Error Fetch(apiv3::Project& out) const;
};

// --tags: name=color entries, repeatable and comma-separated.
void AddTagsFlag(cli::Command& cmd, std::vector<std::string>& tags);

// The tags of the request body: one draft per --tags entry (name before the first "=", the
// color after it or the empty text); without entries, the tags chosen and typed in interactive
// mode. Left unset when there are none.
errors::Error GatherTags(context::Context& ctx, const std::vector<std::string>& entries,
                         apiv3::Nullable<std::vector<apiv3::TagRequest>>& out);

}  // namespace skyherd::cmd::project
