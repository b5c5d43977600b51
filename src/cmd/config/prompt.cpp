#include "pkg/prompt/prompt.hpp"
#include "cmd/config/config.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::cmd::config {

using namespace skyherd::config;
namespace {

constexpr std::string_view kKeyLabel = "Configuration Key";
constexpr std::string_view kValueLabel = "Configuration Value";

// The widget for a value of the key: a choice among its allowed values (loading a live list
// first), else a text input whose empty entry takes the key's default.
errors::Error valuePrompter(Config& settings, std::string_view key, prompt::PrompterPtr& out) {
  ConfigOption* option = settings.GetOption(key);
  if (auto err = option->SetAllowedValues()) return err;
  if (!option->AllowedValues.empty()) {
    out = prompt::NewSimpleSelect(option->AllowedValues);
    return {};
  }
  std::shared_ptr<prompt::InputPrompter> input;
  if (auto err = prompt::NewInputPrompter({prompt::WithDefault(option->DefaultValue)}, input)) return err;
  out = std::move(input);
  return {};
}

}  // namespace

errors::Error promptForKeyValue(context::Context& ctx, std::string& key, std::string* value) {
  auto flow = ctx.prompts.NewFlower();
  if (!key.empty() && !ctx.settings.IsValidKey(key)) return InvalidKeyErr();
  if (key.empty()) {
    prompt::Question q;
    q.Label = kKeyLabel;
    q.Prompt = prompt::NewSimpleSelect(Keys());
    q.PostAnswerHookE = prompt::BindStr(key);
    flow->AddQuestions({std::move(q)});
  }
  if (value && value->empty()) {
    prompt::Question q;
    q.Label = kValueLabel;
    q.InitDependSteps = {std::string(kKeyLabel)};
    // Built once the key is known: the key question has been answered by then.
    q.PromptFactory = [&ctx, &key](prompt::PrompterPtr& out) { return valuePrompter(ctx.settings, key, out); };
    q.PostAnswerHookE = prompt::BindStr(*value);
    flow->AddQuestions({std::move(q)});
  }
  // Asked whatever the interactive mode: the argument checks have let the gaps through.
  return flow->Run();
}

}  // namespace skyherd::cmd::config
