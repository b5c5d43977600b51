#pragma once
// The projects: listed, read, created, changed and deleted. The project is always named by an
// argument, never taken from the request context.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/listing.hpp"
#include "apiv3/models_providers.hpp"

namespace skyherd::apiv3 {

using ProjectListing = Listing<Projects, Project>;

struct ProjectsApiGetProjectsOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

class ProjectsApi {
 public:
  virtual ~ProjectsApi() = default;
  // POST /projects
  virtual Result<ProjectIdResponse> CreateProject(const RequestContext& ctx, apiv3::CreateProject body) = 0;
  // DELETE /projects/{projectId}
  virtual Result<void> DeleteProject(const RequestContext& ctx, const std::string& projectId) = 0;
  // GET /projects/{projectId}
  virtual Result<ProjectResponse> GetProject(const RequestContext& ctx, const std::string& projectId) = 0;
  // GET /projects; opts may be null.
  virtual Result<Projects> GetProjects(const RequestContext& ctx, const ProjectsApiGetProjectsOpts* opts) = 0;
  // GET /projects as GetProjects, its projects read one at a time; opts may be null.
  virtual Result<ProjectListing> ListProjects(const RequestContext& ctx, const ProjectsApiGetProjectsOpts* opts) = 0;
  // PUT /projects/{projectId}
  virtual Result<ProjectIdResponse> UpdateProject(const RequestContext& ctx, apiv3::UpdateProject body,
                                                  const std::string& projectId) = 0;
};

class ProjectsApiService : public ProjectsApi {
 public:
  explicit ProjectsApiService(const APIClient& client) : client_(client) {}
  Result<ProjectIdResponse> CreateProject(const RequestContext& ctx, apiv3::CreateProject body) override;
  Result<void> DeleteProject(const RequestContext& ctx, const std::string& projectId) override;
  Result<ProjectResponse> GetProject(const RequestContext& ctx, const std::string& projectId) override;
  Result<Projects> GetProjects(const RequestContext& ctx, const ProjectsApiGetProjectsOpts* opts) override;
  Result<ProjectListing> ListProjects(const RequestContext& ctx, const ProjectsApiGetProjectsOpts* opts) override;
  Result<ProjectIdResponse> UpdateProject(const RequestContext& ctx, apiv3::UpdateProject body,
                                          const std::string& projectId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
