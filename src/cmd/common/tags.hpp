#pragma once
// Interactive tag assignment shared by the commands that create or change tagged resources:
// first a choice among the organization's tags, then new tags typed as name=colour.
#include <string_view>
#include <vector>

#include "apiv3/models_common.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::common {

// Fetches the organization's tags (also when interactive mode is off, so a failing call fails
// the command), offers their names in ascending order and appends a draft without colour for
// every chosen name.
errors::Error PromptSelectAssignTags(context::Context& ctx, std::vector<apiv3::TagRequest>& tags);

// Asks for new tags, one "name" or "name=colour" per answer, until an empty answer, then appends
// them in the order typed. An answer of blanks only also ends the questions.
errors::Error PromptCreateAssignTags(context::Context& ctx, std::vector<apiv3::TagRequest>& tags);

// The draft of a typed answer: the part before the first "=" as the name, the part after it (or
// the empty text) as the colour; further parts are ignored and nothing is trimmed.
apiv3::TagDraft ParseTagInput(std::string_view input);

}  // namespace skyherd::cmd::common
