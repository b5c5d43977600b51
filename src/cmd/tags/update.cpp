// tag update: a new name and colour for a tag named by its id.
#include "apiv3/tags_api.hpp"
#include "cmd/tags/tags.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::tags {
namespace {

// The fields are filled from the flags first; in interactive mode, any field left empty is asked
// for by runUpdate.
struct updateOption {
  std::string tagID;
  std::string tagName;
  std::string tagColor;
};

errors::Error runUpdate(updateOption& o, context::Context& ctx, std::ostream& out) {
  // Ask walks the three prompts in order and skips each field that a flag already set. Only the id
  // prompt rejects an empty answer, so an empty name or colour is sent as given.
  auto err = ctx.prompts.Ask({
      {.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
       .Label = std::string(messages::PROMPT_TAG_ID),
       .Skip = !o.tagID.empty(),
       .PostAnswerHookE = prompt::BindStr(o.tagID)},
      {.PromptFactory = prompt::NewInputPrompterFactory({}),
       .Label = std::string(messages::UPDATED_PROMPT_TAG_NAME),
       .Skip = !o.tagName.empty(),
       .PostAnswerHookE = prompt::BindStr(o.tagName)},
      {.PromptFactory = prompt::NewInputPrompterFactory({}),
       .Label = std::string(messages::UPDATED_PROMPT_TAG_COLOR),
       .Skip = !o.tagColor.empty(),
       .PostAnswerHookE = prompt::BindStr(o.tagColor)},
  });
  if (err) return err;
  // The confirmation names the new tag name rather than the id, e.g. "update tag renamed".
  return ConfirmAndRun(ctx, out, "update tag", o.tagName, [&]() -> errors::Error {
    apiv3::UpdateTag body;
    body.TagName = o.tagName;
    body.Color = o.tagColor;
    // This runs only after a yes. Only the error is kept; the response body is dropped.
    return ctx.ClientV3()->TagsApi->UpdateTag(ctx.Ctx(), body, o.tagID).err;
  });
}

}  // namespace

std::unique_ptr<cli::Command> TagUpdateCmd(context::Context& ctx) {
  auto opt = std::make_shared<updateOption>();
  auto cmd = std::make_unique<cli::Command>("update", "Update a tag with specified ID.");
  cmd->Long = "Update a tag color, name for specified tag ID.";
  cmd->Example =
      fmt::Sprintf("%s tag update --id \"<tag-id>\" --name \"<updated-tag-name>\" --color \"<updated-color>\" ",
                   definitions::ModuleName);
  // Help lists id, name and colour in the order they are added below.
  cmd->Flags().SortFlags = false;
  cmdutil::StringFlag(*cmd, FlagConsts.ID, opt->tagID, "Tag ID");
  cmdutil::StringFlag(*cmd, FlagConsts.Name, opt->tagName, "Updated Tag Name");
  cmdutil::StringFlag(*cmd, FlagConsts.Color, opt->tagColor,
                      "Updated Tag color hex code or name (e.g. #FF0000 or red)");
  // All three flags are required unless interactive mode lets runUpdate ask for the missing ones.
  cmd->PreRunE = cmdutil::PrecheckRequiredFlag(
      ctx, {std::string(FlagConsts.ID.Long), std::string(FlagConsts.Name.Long), std::string(FlagConsts.Color.Long)});
  ctx.UseFlags(*cmd, {context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::Credential,
                      context::ApplyFlag::FlagProject, context::ApplyFlag::FlagInteractive});
  // The error stream given to ConfirmAndRun is the one that receives the success or cancellation
  // line.
  cmd->RunE = [opt, &ctx](cli::Command& self, const cli::Args&) { return runUpdate(*opt, ctx, self.ErrOrStderr()); };
  return cmd;
}

}  // namespace skyherd::cmd::tags
