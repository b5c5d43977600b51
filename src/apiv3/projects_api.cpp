/*
 * Maps each project call to one operation on the shared client. A call on a single project passes
 * its projectId argument as an explicit path parameter for {projectId}. Create and list use the
 * bare /projects path. ListProjects hands its operation to CallListing with Projects::Data as the
 * member holding the items.
 */
#include "apiv3/projects_api.hpp"

namespace skyherd::apiv3 {
namespace {

// The project's own path: its id is an argument, not the request context's project.
constexpr std::string_view kProject = "/projects/{projectId}";

}  // namespace

// The parameter type is qualified because, inside the class, CreateProject names the member
// function, which hides the type of the same name.
Result<ProjectIdResponse> ProjectsApiService::CreateProject(const RequestContext& ctx, apiv3::CreateProject body) {
  return client_.Call<ProjectIdResponse>(ctx, {.method = "POST", .path = "/projects", .hasBody = true}, &body);
}

Result<void> ProjectsApiService::DeleteProject(const RequestContext& ctx, const std::string& projectId) {
  return client_.Call<void>(ctx, {.method = "DELETE", .path = kProject, .pathParams = {{"projectId", projectId}}});
}

Result<ProjectResponse> ProjectsApiService::GetProject(const RequestContext& ctx, const std::string& projectId) {
  return client_.Call<ProjectResponse>(ctx,
                                       {.method = "GET", .path = kProject, .pathParams = {{"projectId", projectId}}});
}

namespace {

// Shared by GetProjects and ListProjects so both send the same request; a null opts gives the bare
// /projects path.
Operation projectsOp(const ProjectsApiGetProjectsOpts* opts) {
  Operation op{.method = "GET", .path = "/projects"};
  if (opts) {
    op.query.Opt("q", opts->Q);
    op.query.Opt("sort", opts->Sort);
  }
  return op;
}

}  // namespace

Result<Projects> ProjectsApiService::GetProjects(const RequestContext& ctx, const ProjectsApiGetProjectsOpts* opts) {
  return client_.Call<Projects>(ctx, projectsOp(opts));
}

Result<ProjectListing> ProjectsApiService::ListProjects(const RequestContext& ctx,
                                                        const ProjectsApiGetProjectsOpts* opts) {
  return CallListing(client_, ctx, projectsOp(opts), &Projects::Data);
}

Result<ProjectIdResponse> ProjectsApiService::UpdateProject(const RequestContext& ctx, apiv3::UpdateProject body,
                                                            const std::string& projectId) {
  return client_.Call<ProjectIdResponse>(
      ctx, {.method = "PUT", .path = kProject, .pathParams = {{"projectId", projectId}}, .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
