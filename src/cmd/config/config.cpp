/*
 * Builds the config command group. It attaches live credential and project name sources to the
 * settings keys. Its help ends with a per-key table of descriptions, allowed values and defaults,
 * rebuilt each time help is shown. The table skips the project key's list, so showing help does
 * not contact the service. The set, get and list subcommands are added only when the group is
 * used.
 */
#include "cmd/config/config.hpp"

#include <ostream>

#include "definitions/definitions.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;
namespace {

// %v takes the module name, and the option details are appended after this text when help is
// shown.
constexpr std::string_view kLong =
    "Display or change configuration settings for %v. \nwhich include settings like default "
    "project, credential, output.\n\n";

// The project list comes from the service: help never builds the API client for it.
bool needsService(const ConfigOption& option) { return option.Key == KeyContextProject; }

// Values are joined by comma and space, and nothing is produced for no values: {json, xml} gives
// json, xml.
std::string joined(const std::vector<std::string>& values) {
  std::string out;
  for (const auto& v : values) out += (out.empty() ? "" : ", ") + v;
  return out;
}

void attachLiveSources(context::Context& ctx) {
  // Credential names are read from the credential store each time the allowed values are asked
  // for.
  ctx.settings.GetOption(KeyContextCredential)->GetAllowedValues = [&ctx](std::vector<std::string>& out) {
    return ctx.credentials.names(out);
  };
  ctx.settings.GetOption(KeyContextProject)->GetAllowedValues = [&ctx](std::vector<std::string>& out) {
    // A failed project fetch is returned before out is assigned, so the caller's list is not
    // replaced.
    if (auto err = ctx.FetchProjects()) return err;
    out = ctx.ProjectNames();
    return errors::Error();
  };
}

}  // namespace

std::string configOptionDetails(Config& settings) {
  std::string out = "Available settings:\n";
  for (auto& option : settings.AllOptions()) {
    out += fmt::Sprintf("  %-25s%s", option.Key, option.Description);
    if (!needsService(option)) option.SetAllowedValues();  // a failure leaves the list empty
    if (!option.AllowedValues.empty()) out += fmt::Sprintf(", valid values: [%v]", joined(option.AllowedValues));
    // %q quotes the default, as in default: "table".
    if (!option.DefaultValue.empty()) out += fmt::Sprintf(", default: %q", option.DefaultValue);
    out += ".\n";
  }
  return out;
}

std::unique_ptr<cli::Command> ConfigCmd(context::Context& ctx) {
  attachLiveSources(ctx);
  auto cmd = std::make_unique<cli::Command>(
      "config <command>", fmt::Sprintf("Manages configuration settings for %s tool", definitions::ModuleName));
  const std::string long_ = fmt::Sprintf(kLong, definitions::ModuleName);
  cmd->Long = long_;
  cmd->Example = fmt::Sprintf("$ %[1]s config get output_mode\ntable\n", definitions::ModuleName);
  // The details are built only when help is shown: they read the credential store.
  cmd->SetHelpFunc([&ctx, group = cmd.get(), long_](cli::Command& asked) {
    // Long is rebuilt from the saved base text on every help call, so the details are never
    // appended twice and reflect the current allowed values. Only the asked command's help string
    // is printed.
    group->Long = long_ + configOptionDetails(ctx.settings);
    asked.OutOrStdout() << asked.HelpString();
  });
  // The subcommands are created when the group is first used, not when it is constructed.
  cmd->AddCommandsOnDemand([&ctx](cli::Command& group) {
    group.AddCommand(SetCmd(ctx));
    group.AddCommand(GetCmd(ctx));
    group.AddCommand(ListCmd(ctx));
  });
  return cmd;
}

}  // namespace skyherd::cmd::config
