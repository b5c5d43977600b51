/*
 * Defines `config list`. It reads the stored properties into a map, then walks the options the
 * settings report, in AllOptions order. For each option it takes the stored value, or the option's
 * default when nothing is stored, and prints one Name/Value record per option through the
 * context's printer.
 */
#include <map>

#include "cmd/config/config.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;
namespace {

// One row of `list`: a key and its value; empty texts are left out of the JSON form.
value::Value configView(const std::string& name, const std::string& val) {
  // The field name is passed twice, with the JSON key between them; the fourth argument flags an
  // empty text.
  auto field = [](std::string fieldName, std::string key, const std::string& text) {
    return value::Field{fieldName, std::move(key), fieldName, text.empty(), value::Value(text)};
  };
  return value::Record{"configView", {field("Name", "name", name), field("Value", "value", val)}};
}

}  // namespace

std::unique_ptr<cli::Command> ListCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("list", "List all configuration properties and value");
  cmd->Long = "List all configuration properties and value.";
  cmd->Args = cli::NoArgs();
  cmd->RunE = [&ctx](cli::Command&, const cli::Args&) -> errors::Error {
    // Stored keys that are not among AllOptions are looked up by no option, so they never appear
    // in the output.
    std::map<std::string, std::string> stored;
    if (auto err = ctx.settings.List(stored)) return err;
    value::List rows;
    for (const auto& option : ctx.settings.AllOptions()) {
      auto it = stored.find(option.Key);
      // Worked case: stored {output_mode: json} prints "json" for output_mode, while an option
      // with no stored entry prints its DefaultValue.
      rows.push_back(configView(option.Key, it != stored.end() ? it->second : option.DefaultValue));
    }
    context::View view;
    view.Data = value::Value(std::move(rows));
    return ctx.Print(view);
  };
  // Only the output-format flag is attached, so the printed view follows the chosen format.
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat});
  return cmd;
}

}  // namespace skyherd::cmd::config
