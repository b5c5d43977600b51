// credential import-access-key: stores an access key as a credential.
#include "cmd/credential/common.hpp"
#include "cmd/credential/credential.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::credential {
namespace {

// Both placeholders are the same indexed argument, so the one definitions::ModuleName passed to
// Sprintf fills each of them.
constexpr std::string_view kImportLong =
    "User can import access api-key to authenticate, and then use the credential to login to "
    "%[1]v.\nThe access api-key can be obtained from the %[1]v portal.";

constexpr std::string_view kImportExample =
    "%[1]v credential import-access-key\n%[1]v credential import-access-key --name cred1 "
    "--access-key <your-key-here>\n%[1]v credential import-access-key -n cred1 -k "
    "<your-key-here>\n";

// Flags write into cred before RunE runs, and the prompts then fill in what the flags left empty;
// ctx is a reference, so the context must outlive the command.
struct importOption {
  skyherd::credential::Credential cred{};
  context::Context& ctx;
};

// The question is skipped once key is non-empty, so a key given by --access-key is not asked
// again. Otherwise the input is hidden, an empty answer is refused, and the hook writes the answer
// into the same string the flag targets.
prompt::Question accessKeyQuestion(std::string& key) {
  return {
      .PromptFactory =
          prompt::NewInputPrompterFactory({prompt::WithPassword(), prompt::WithValidate(prompt::ValidateEmpty)}),
      .Label = std::string(messages::PROMPT_ACCESS_APIKEY),
      .SkipF = [&key] { return !key.empty(); },
      .PostAnswerHook = [&key](const std::string& answer) { key = answer; },
  };
}

errors::Error runImport(importOption& o) {
  // Any prompt failure ends the import before anything is stored.
  if (auto err = o.ctx.prompts.Ask({NameQuestion(o.ctx, o.cred.Name), accessKeyQuestion(o.cred.AccessKey)})) return err;
  bool exists = false;
  if (auto err = o.ctx.credentials.exists(o.cred.Name, exists)) return err;
  if (exists) return fmt::Errorf(messages::CRED_NAME_EXISTS, o.cred.Name);
  // Only the name, address, port and key are carried over; the auth type is always the access-key
  // kind.
  skyherd::credential::Credential cred{.Name = o.cred.Name,
                                       .Address = o.cred.Address,
                                       .Port = o.cred.Port,
                                       .AccessKey = o.cred.AccessKey,
                                       .AuthType = std::string(skyherd::credential::AuthTypeAccessKey)};
  if (auto err = o.ctx.credentials.set(cred)) return err;
  // Runs only after the credential is stored; its result is the command's result.
  return AnnounceAndSwitch(o.ctx, *o.ctx.Out, messages::SUCCESS_IMPORT_ACCESS_APIKEY, cred.Name);
}

}  // namespace

std::unique_ptr<cli::Command> ImportAccessKeyCmd(context::Context& ctx) {
  // Shared so that the flag pointers into opt->cred stay valid as long as the RunE lambda, which
  // holds a copy of opt.
  auto opt = std::make_shared<importOption>(importOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("import-access-key", "Import access api-key to authenticate");
  cmd->Aliases = {"iak"};
  cmd->Long = fmt::Sprintf(kImportLong, definitions::ModuleName);
  cmd->Example = fmt::Sprintf(kImportExample, definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  auto& flags = cmd->Flags();
  AddNameFlag(flags, opt->cred.Name);
  flags.StringVar(&opt->cred.AccessKey, std::string(FlagConsts.AccessKey.Long), std::string(FlagConsts.AccessKey.Short),
                  "", "Access Key");
  AddServiceFlags(flags, opt->cred);
  ctx.UseFlags(*cmd, {context::ApplyFlag::FlagInteractive});
  // The name and access-key flags are given to PrecheckRequiredFlag, which runs before RunE.
  cmd->PreRunE =
      cmdutil::PrecheckRequiredFlag(ctx, {std::string(FlagConsts.Name.Long), std::string(FlagConsts.AccessKey.Long)});
  cmd->RunE = [opt](cli::Command&, const cli::Args&) { return runImport(*opt); };
  return cmd;
}

}  // namespace skyherd::cmd::credential
