// tag show: every tag of the organization, or the one named by its id.
#include "apiv3/tags_api.hpp"
#include "cmd/tags/tags.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::tags {
namespace {

// An empty tagID, which is the value when --id is not given, makes the command list every tag.
struct showOption {
  std::string tagID;
};

// The tags to show: the one of --id (none when the answer carries no tag), else all.
errors::Error fetchTags(const showOption& o, context::Context& ctx, std::vector<apiv3::Tag>& tags) {
  auto& api = *ctx.ClientV3()->TagsApi;
  if (!o.tagID.empty()) {
    auto res = api.GetTag(ctx.Ctx(), o.tagID);
    if (res.err) return res.err;
    if (res.value.Data) tags.push_back(*res.value.Data);
    return {};
  }
  auto res = api.GetTags(ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  // A response without Data leaves the list empty instead of failing, so the listing has only its
  // header row.
  tags = res.value.Data.value_or(std::vector<apiv3::Tag>{});
  return {};
}

errors::Error runShow(const showOption& o, context::Context& ctx) {
  std::vector<apiv3::Tag> tags;
  if (auto err = fetchTags(o, ctx, tags)) return err;
  // The header row comes first, then one row per tag in the order of the answer; a tag without a
  // colour gets an empty cell.
  value::List rows{value::List{"Tag ID", "Tag Name", "Tag Color"}};
  for (const auto& tag : tags) rows.push_back(value::List{tag.TagId, tag.TagName, tag.Color.value_or("")});
  // The tags are wrapped in a Tags answer so that structured output, e.g. -o json, prints a data
  // array even when only one id was asked for.
  apiv3::Tags all;
  all.Data = std::move(tags);
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(all), "Tags");
}

}  // namespace

std::unique_ptr<cli::Command> TagsShowCmd(context::Context& ctx) {
  auto opt = std::make_shared<showOption>();
  auto cmd = std::make_unique<cli::Command>("show", "Show all available tags.");
  cmd->Long = "Show all available tags.";
  cmd->Example = fmt::Sprintf("%s tag show", definitions::ModuleName);
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::OutputFormat});
  cmdutil::StringFlag(*cmd, FlagConsts.ID, opt->tagID, "Tag ID");
  // opt is shared with the lambda, so the value that StringFlag binds during parsing is the one
  // runShow reads.
  cmd->RunE = [opt, &ctx](cli::Command&, const cli::Args&) { return runShow(*opt, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::tags
