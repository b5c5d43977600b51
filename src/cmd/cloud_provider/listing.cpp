/*
 * Builds the command frame shared by the catalogue listings of one provider region, and gives
 * their prompter the provider API service. The --provider and --region flags write straight into
 * the PromptProvider, so the run step reads the parsed values from that object. The flag set keeps
 * pointers into the prompter, so the caller must keep it alive as long as the command.
 */
#include "cmd/cloud_provider/listing.hpp"

#include "definitions/definitions.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cloud_provider {

std::unique_ptr<cli::Command> NewRegionListingCmd(context::Context& ctx, const ListingText& text,
                                                  const std::shared_ptr<PromptProvider>& prompter,
                                                  std::vector<std::string> required,
                                                  const std::function<void(cli::FlagSet&)>& addFlags) {
  auto cmd = std::make_unique<cli::Command>(text.use, text.shortText);
  if (!text.alias.empty()) cmd->Aliases = {text.alias};
  cmd->Long = text.longText;
  // The example text is a format string; the module name fills its placeholder.
  cmd->Example = fmt::Sprintf(text.example, definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  flags.StringVar(&prompter->Provider, std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Provider.Short),
                  "", "Provider ID");
  flags.StringVar(&prompter->Region, std::string(FlagConsts.Region.Long), std::string(FlagConsts.Region.Short), "",
                  "Region ID");
  // Caller flags join the same set after the two common ones.
  if (addFlags) addFlags(flags);
  // The required flag names are moved into the pre-run check.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(ctx, std::move(required));
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  return cmd;
}

void UseProviderApi(context::Context& ctx, PromptProvider& prompter) {
  // The prompter has no provider service until this assignment runs.
  prompter.ProviderApi = ctx.ClientV3()->CloudProvidersApi;
}

}  // namespace skyherd::cmd::cloud_provider
