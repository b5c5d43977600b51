// tag create: a new tag with a name and a colour.
#include "apiv3/tags_api.hpp"
#include "cmd/tags/tags.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::tags {
namespace {

// Both fields are filled from the flags, and a prompt fills any that is still empty.
struct createOption {
  std::string tagName;
  std::string tagColor;
};

errors::Error runCreate(createOption& o, context::Context& ctx, std::ostream& out) {
  // Only empty fields are prompted for. The name must not be empty, but the colour accepts any
  // input, including an empty one.
  auto err = ctx.prompts.Ask({
      {.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
       .Label = std::string(messages::PROMPT_TAG_NAME),
       .Skip = !o.tagName.empty(),
       .PostAnswerHookE = prompt::BindStr(o.tagName)},
      {.PromptFactory = prompt::NewInputPrompterFactory({}),
       .Label = std::string(messages::PROMPT_TAG_COLOR),
       .Skip = !o.tagColor.empty(),
       .PostAnswerHookE = prompt::BindStr(o.tagColor)},
  });
  if (err) return err;
  // The action text and the tag name go to ConfirmAndRun along with the creation call. The request
  // body carries only the name and the colour.
  return ConfirmAndRun(ctx, out, "create tag", o.tagName, [&]() -> errors::Error {
    apiv3::CreateTag body;
    body.TagName = o.tagName;
    body.Color = o.tagColor;
    return ctx.ClientV3()->TagsApi->CreateTag(ctx.Ctx(), body).err;
  });
}

}  // namespace

std::unique_ptr<cli::Command> TagCreateCmd(context::Context& ctx) {
  auto opt = std::make_shared<createOption>();
  auto cmd = std::make_unique<cli::Command>("create", "Create a tag");
  cmd->Long = "Create a tag with specified name and color.";
  cmd->Example =
      fmt::Sprintf("%s tag create --name my-cyan-tag --color \"#30f8ef\"\ntag create --name my-red-tag --color red",
                   definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  // The flags are listed in help in the order they are defined, not sorted.
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.Name, opt->tagName, "Tag Name");
  cmdutil::StringFlag(*cmd, FlagConsts.Color, opt->tagColor, std::string(messages::PROMPT_TAG_COLOR));
  // Only --name is named as required in the pre-check; --color is not.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(ctx, {std::string(FlagConsts.Name.Long)});
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::Credential,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The command's error stream is the output that runCreate hands on to ConfirmAndRun.
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runCreate(*opt, ctx, self.ErrOrStderr()); };
  return cmd;
}

}  // namespace skyherd::cmd::tags
