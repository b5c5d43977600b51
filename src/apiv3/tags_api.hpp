/*
 * Declares the tag operations as an abstract interface plus a service that carries them out
 * through a shared APIClient. Each method takes a RequestContext and returns a Result holding the
 * decoded model, or Result<void> for calls with no payload. Organization tags are addressed by tag
 * id alone. The cloud-provider calls take only the provider id; the {projectId} segment of their
 * routes is not a method parameter.
 */
#pragma once
// Tags: the organization's named labels (not under a project), and the key-value tags of a
// cloud provider of the current project.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_providers.hpp"

namespace skyherd::apiv3 {

// Optional query filters for GetTags. A field left unset adds nothing to the target, so a
// default-constructed value sends no query string.
struct TagsApiGetTagsOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

class TagsApi {
 public:
  virtual ~TagsApi() = default;
  // POST /tags
  virtual Result<TagIdResponse> CreateTag(const RequestContext& ctx, apiv3::CreateTag body) = 0;
  // DELETE /tags/{tagId}
  virtual Result<void> DeleteTag(const RequestContext& ctx, const std::string& tagId) = 0;
  // GET /projects/{projectId}/cloud-providers/{cloudProviderId}/tags
  virtual Result<CspTags> GetCloudProviderTags(const RequestContext& ctx, const std::string& cloudProviderId) = 0;
  // GET /projects/{projectId}/cloud-providers/{cloudProviderId}/tags-status
  virtual Result<CspTagsStatus> GetCloudProviderTagsStatus(const RequestContext& ctx,
                                                           const std::string& cloudProviderId) = 0;
  // GET /tags/{tagId}
  virtual Result<TagResponse> GetTag(const RequestContext& ctx, const std::string& tagId) = 0;
  // GET /tags; opts may be null.
  virtual Result<Tags> GetTags(const RequestContext& ctx, const TagsApiGetTagsOpts* opts) = 0;
  // PUT /projects/{projectId}/cloud-providers/{cloudProviderId}/tags
  virtual Result<void> UpdateCloudProviderTags(const RequestContext& ctx, UpdateCspTags body,
                                               const std::string& cloudProviderId) = 0;
  // PUT /tags/{tagId}
  virtual Result<TagIdResponse> UpdateTag(const RequestContext& ctx, apiv3::UpdateTag body,
                                          const std::string& tagId) = 0;
};

// Each override hands its request to the client it was built with.
class TagsApiService : public TagsApi {
 public:
  // Keeps only a reference to client, so the APIClient must outlive this service and every call
  // made through it.
  explicit TagsApiService(const APIClient& client) : client_(client) {}
  // The body type is written apiv3::CreateTag because, inside this class, the bare name CreateTag
  // means the member function; UpdateTag below is qualified for the same reason.
  Result<TagIdResponse> CreateTag(const RequestContext& ctx, apiv3::CreateTag body) override;
  Result<void> DeleteTag(const RequestContext& ctx, const std::string& tagId) override;
  Result<CspTags> GetCloudProviderTags(const RequestContext& ctx, const std::string& cloudProviderId) override;
  Result<CspTagsStatus> GetCloudProviderTagsStatus(const RequestContext& ctx,
                                                   const std::string& cloudProviderId) override;
  Result<TagResponse> GetTag(const RequestContext& ctx, const std::string& tagId) override;
  Result<Tags> GetTags(const RequestContext& ctx, const TagsApiGetTagsOpts* opts) override;
  Result<void> UpdateCloudProviderTags(const RequestContext& ctx, UpdateCspTags body,
                                       const std::string& cloudProviderId) override;
  Result<TagIdResponse> UpdateTag(const RequestContext& ctx, apiv3::UpdateTag body, const std::string& tagId) override;

 private:
  // Non-owning. Being a reference member, it also makes the service non-assignable.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
