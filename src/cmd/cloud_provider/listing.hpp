#pragma once
// What the catalogue listings share: the command frame with the --provider and --region flags
// bound to a PromptProvider.
#include <memory>
#include <string>
#include <vector>

#include "cmd/cloud_provider/common.hpp"
#include "platform/cli/command.hpp"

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

// Gives the prompter the API client's provider service.
void UseProviderApi(context::Context& ctx, PromptProvider& prompter);

}  // namespace skyherd::cmd::cloud_provider
