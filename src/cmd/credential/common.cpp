/*
 * Implements the pieces the credential commands share: flags bound to caller-owned strings, the
 * question for a new name, the choice of a stored name, and the switch of the context credential
 * with its messages. Flags, questions and hooks keep references to the caller's strings, so those
 * strings must outlive the flag set or the flow that uses them.
 */
#include "cmd/credential/common.hpp"

#include <ostream>

#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/auth/login.hpp"
#include "pkg/config/config.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::credential {

void AddNameFlag(cli::FlagSet& flags, std::string& name) {
  // The flag defaults to an empty name, which leaves NameQuestion unskipped.
  flags.StringVar(&name, std::string(FlagConsts.Name.Long), std::string(FlagConsts.Name.Short), "", "Credential name");
}

void AddServiceFlags(cli::FlagSet& flags, skyherd::credential::Credential& cred) {
  // Both service flags are registered hidden and default to the production address and port.
  flags
      .StringVar(&cred.Address, std::string(FlagConsts.Address.Long), std::string(FlagConsts.Address.Short),
                 std::string(definitions::ProdAddress), "Authenticator host address")
      .Hidden = true;
  flags
      .StringVar(&cred.Port, std::string(FlagConsts.Port.Long), std::string(FlagConsts.Port.Short),
                 std::string(definitions::ProdPort), "Authenticator host port")
      .Hidden = true;
}

prompt::Question NameQuestion(std::string& name) {
  // Input is refused when empty or when a credential of that name is already stored. A failing
  // store lookup is returned as the validation error.
  auto validate = [](const std::string& input) -> errors::Error {
    if (auto err = prompt::ValidateEmpty(input)) return err;
    bool exists = false;
    if (auto err = skyherd::credential::IsExist(input, exists)) return err;
    if (exists) return fmt::Errorf(messages::CRED_NAME_EXISTS, input);
    return {};
  };
  return {
      .PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(validate)}),
      .Label = std::string(messages::PROMPT_CRED_NAME),
      .SkipF = [&name] { return !name.empty(); },
      .PostAnswerHook = [&name](const std::string& answer) { name = answer; },
  };
}

errors::Error ChooseName(context::Context& ctx, const cli::Args& args, std::string& name) {
  // A single argument is taken as the name directly, without checking that it is stored.
  if (args.size() == 1) {
    name = args.front();
    return {};
  }
  // Otherwise the stored names are listed and a select among them is asked, with no skip
  // condition.
  std::vector<std::string> names;
  if (auto err = skyherd::credential::GetCredentialNames(names)) return err;
  auto flow = ctx.prompts.NewFlower();
  flow->AddQuestions({{
      .Prompt = prompt::NewSimpleSelect(names),
      .Label = std::string(messages::PROMPT_CRED_NAME),
      .PostAnswerHook = [&name](const std::string& answer) { name = answer; },
  }});
  return flow->Run();
}

errors::Error MakeContextCredential(context::Context& ctx, const std::string& name) {
  std::vector<std::string> names;
  if (auto err = skyherd::credential::GetCredentialNames(names)) return err;
  // When the option exists, its allowed values are replaced with the current stored names before
  // Set. Set is called even when the option is missing.
  if (auto* option = ctx.settings.GetOption(config::KeyContextCredential)) option->AllowedValues = names;
  return ctx.settings.Set(config::KeyContextCredential, name);
}

errors::Error AnnounceAndSwitch(context::Context& ctx, std::ostream& out, std::string_view success,
                                const std::string& name) {
  // The success line is printed before the switch, so it stays printed even if the switch fails.
  out << fmt::Sprintf(success, fmt::Printable(name)) << '\n';
  if (auto err = MakeContextCredential(ctx, name)) return err;
  // The switch message gets no newline from here, only a flush.
  out << fmt::Sprintf(messages::SUCCESS_SWITCH_CONTEXT, fmt::Printable(name)) << std::flush;
  return {};
}

// Writes the text, then a newline, to ErrOrStderr and flushes at once.
void Println(cli::Command& cmd, std::string_view text) { cmd.ErrOrStderr() << text << '\n' << std::flush; }

}  // namespace skyherd::cmd::credential
