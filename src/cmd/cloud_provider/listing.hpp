#pragma once
// What the catalogue listings share: the command frame with the --provider and --region flags
// bound to a PromptProvider, and the table cells and printing of their rows (also used by the
// region listing).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmd/cloud_provider/common.hpp"
#include "platform/cli/command.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::cloud_provider {

struct ListingText {
  std::string use, alias, shortText, longText, example;
};

// A listing of one provider region: no arguments; --provider and --region (and any flag the
// caller adds through `addFlags`) bound to `prompter`; the output, credential and project flag
// groups; a pre-run that requires `required` unless interactive mode is on.
std::unique_ptr<cli::Command> NewRegionListingCmd(context::Context& ctx, const ListingText& text,
                                                  const std::shared_ptr<PromptProvider>& prompter,
                                                  std::vector<std::string> required,
                                                  const std::function<void(cli::FlagSet&)>& addFlags = {});

// One cell of a row record, headed by `table` (by the name when none).
value::Field Column(std::string name, std::optional<std::string> table, value::Value v);

// Prints the rows in table mode and the whole answer in the other modes.
errors::Error PrintListing(context::Context& ctx, value::List rows, value::Value answer, std::string title);

// Gives the prompter the API client's provider service.
void UseProviderApi(context::Context& ctx, PromptProvider& prompter);

}  // namespace skyherd::cmd::cloud_provider
