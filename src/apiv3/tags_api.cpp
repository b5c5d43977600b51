/*
 * Implements the tag operations by building one Operation per call and handing it to the shared
 * client: global tags under /tags and per-cloud-provider tags under a project path. Writes set
 * hasBody and pass their body by address, while reads and deletes pass none; calls typed
 * Result<void> return no value.
 */
#include "apiv3/tags_api.hpp"

namespace skyherd::apiv3 {
namespace {

// Shared by GetTag, DeleteTag and UpdateTag, as kProviderTags is by the read and update of
// provider tags, so a path change here reaches each of them.
constexpr std::string_view kTag = "/tags/{tagId}";
constexpr std::string_view kProviderTags = "/projects/{projectId}/cloud-providers/{cloudProviderId}/tags";

}  // namespace

// The parameter type is qualified because inside the class the name CreateTag refers to this
// member function; UpdateTag below needs the same.
Result<TagIdResponse> TagsApiService::CreateTag(const RequestContext& ctx, apiv3::CreateTag body) {
  return client_.Call<TagIdResponse>(ctx, {.method = "POST", .path = "/tags", .hasBody = true}, &body);
}

Result<void> TagsApiService::DeleteTag(const RequestContext& ctx, const std::string& tagId) {
  return client_.Call<void>(ctx, {.method = "DELETE", .path = kTag, .pathParams = {{"tagId", tagId}}});
}

Result<CspTags> TagsApiService::GetCloudProviderTags(const RequestContext& ctx, const std::string& cloudProviderId) {
  return client_.Call<CspTags>(
      ctx, {.method = "GET", .path = kProviderTags, .pathParams = {{"cloudProviderId", cloudProviderId}}});
}

Result<CspTagsStatus> TagsApiService::GetCloudProviderTagsStatus(const RequestContext& ctx,
                                                                 const std::string& cloudProviderId) {
  // Only cloudProviderId is bound here; {projectId} is not in pathParams and is left for the
  // client to fill.
  return client_.Call<CspTagsStatus>(ctx,
                                     {.method = "GET",
                                      .path = "/projects/{projectId}/cloud-providers/{cloudProviderId}/tags-status",
                                      .pathParams = {{"cloudProviderId", cloudProviderId}}});
}

Result<TagResponse> TagsApiService::GetTag(const RequestContext& ctx, const std::string& tagId) {
  return client_.Call<TagResponse>(ctx, {.method = "GET", .path = kTag, .pathParams = {{"tagId", tagId}}});
}

Result<Tags> TagsApiService::GetTags(const RequestContext& ctx, const TagsApiGetTagsOpts* opts) {
  Operation op{.method = "GET", .path = "/tags"};
  // Null opts sends the request with neither q nor sort.
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return client_.Call<Tags>(ctx, op);
}

Result<void> TagsApiService::UpdateCloudProviderTags(const RequestContext& ctx, UpdateCspTags body,
                                                     const std::string& cloudProviderId) {
  return client_.Call<void>(
      ctx,
      {.method = "PUT", .path = kProviderTags, .pathParams = {{"cloudProviderId", cloudProviderId}}, .hasBody = true},
      &body);
}

Result<TagIdResponse> TagsApiService::UpdateTag(const RequestContext& ctx, apiv3::UpdateTag body,
                                                const std::string& tagId) {
  return client_.Call<TagIdResponse>(
      ctx, {.method = "PUT", .path = kTag, .pathParams = {{"tagId", tagId}}, .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
