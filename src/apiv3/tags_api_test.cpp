/*
 * Table-driven checks for the tags service. Each entry calls one method against a stub and fixes
 * the HTTP method, the percent-encoded target, the exact JSON body and a canned answer that must
 * decode. Entries on organization-level routes set Scope::None, while project routes keep the
 * default scope and show the project segment as prj%201. A default UpdateCspTags is expected to
 * send addTags, deleteTags and editTags as null.
 */
#include "apiv3/tags_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Shared by CreateTag and UpdateTag, since both decode into TagIdResponse.
constexpr std::string_view kTagIdAnswer = R"({"data":{"tagId":"decoded"}})";

}  // namespace

INSTANTIATE_OPERATIONS(
    Tags,
    {{.name = "CreateTag",
      .call = Op([](auto& c, auto& ctx) {
        apiv3::CreateTag body;
        body.TagName = "prod & test";
        // An empty color is still expected in the body as "color":"" rather than being dropped.
        body.Color = "";
        return c.TagsApi->CreateTag(ctx, body);
      }),
      .method = "POST",
      .target = "/tags",
      .body = "{\"color\":\"\",\"tagName\":\"prod \\u0026 test\"}\n",
      .answer = std::string(kTagIdAnswer),
      .scope = Scope::None},
     {.name = "DeleteTag",
      .call = Op([](auto& c, auto& ctx) { return c.TagsApi->DeleteTag(ctx, "a/b"); }),
      .method = "DELETE",
      .target = "/tags/a%2Fb",
      .scope = Scope::None},
     {.name = "GetCloudProviderTags",
      .call = Op([](auto& c, auto& ctx) { return c.TagsApi->GetCloudProviderTags(ctx, "aws"); }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/tags",
      .answer = R"({"data":[{"cspTagId":"decoded","cspTagKey":"k","cspTagValue":"v"}]})"},
     {.name = "GetCloudProviderTagsStatus",
      .call = Op([](auto& c, auto& ctx) { return c.TagsApi->GetCloudProviderTagsStatus(ctx, "aws"); }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/tags-status",
      .answer = R"({"data":[{"code":1,"message":"decoded"}]})"},
     {.name = "GetTag",
      .call = Op([](auto& c, auto& ctx) { return c.TagsApi->GetTag(ctx, "a/b"); }),
      .method = "GET",
      .target = "/tags/a%2Fb",
      .answer = R"({"data":{"tagId":"decoded","tagName":"prod"}})",
      .scope = Scope::None},
     {.name = "GetTags",
      .call = Op([](auto& c, auto& ctx) {
        // Sort stays unset and so is absent from the target; only q=prod is appended.
        TagsApiGetTagsOpts o{.Q = "prod"};
        return c.TagsApi->GetTags(ctx, &o);
      }),
      .method = "GET",
      .target = "/tags?q=prod",
      .answer = R"({"data":[{"tagId":"decoded","tagName":"prod"}]})",
      .scope = Scope::None},
     {.name = "UpdateCloudProviderTags",
      .call = Op([](auto& c, auto& ctx) { return c.TagsApi->UpdateCloudProviderTags(ctx, UpdateCspTags{}, "aws"); }),
      .method = "PUT",
      .target = "/projects/prj%201/cloud-providers/aws/tags",
      .body = "{\"addTags\":null,\"deleteTags\":null,\"editTags\":null}\n"},
     {.name = "UpdateTag",
      .call = Op([](auto& c, auto& ctx) {
        // Only TagName is set, and the expected body holds tagName alone.
        apiv3::UpdateTag body;
        body.TagName = "t";
        return c.TagsApi->UpdateTag(ctx, body, "t1");
      }),
      .method = "PUT",
      .target = "/tags/t1",
      .body = "{\"tagName\":\"t\"}\n",
      .answer = std::string(kTagIdAnswer),
      .scope = Scope::None}});

}  // namespace skyherd::apiv3::optable
