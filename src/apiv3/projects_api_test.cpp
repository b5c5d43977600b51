/*
 * Lists the project operations, each giving a call, the method and encoded target it should
 * produce, any request body and a response body. Each entry also carries a scope. Argument marks
 * calls whose path holds the project id argument. None marks create and list, whose path has no
 * project.
 */
#include "apiv3/projects_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Shared answer of create and update, which both return a project id response.
constexpr std::string_view kProjectIdAnswer = R"({"data":{"projectId":"decoded"}})";

}  // namespace

// The project operations name their project by argument ("p/2"), never the request context's.
INSTANTIATE_OPERATIONS(Projects,
                       {{.name = "CreateProject",
                         .call = Op([](auto& c, auto& ctx) {
                           // Only projectName is set, and the expected body holds only that key,
                           // so unset fields are left out of this body.
                           apiv3::CreateProject body;
                           body.ProjectName = "new";
                           // No project argument is taken here, so the entry's scope is None.
                           return c.ProjectsApi->CreateProject(ctx, body);
                         }),
                         .method = "POST",
                         .target = "/projects",
                         .body = "{\"projectName\":\"new\"}\n",
                         .answer = std::string(kProjectIdAnswer),
                         .scope = Scope::None},
                        {.name = "DeleteProject",
                         .call = Op([](auto& c, auto& ctx) { return c.ProjectsApi->DeleteProject(ctx, "p/2"); }),
                         .method = "DELETE",
                         .target = "/projects/p%2F2",
                         .scope = Scope::Argument},
                        {.name = "GetProject",
                         .call = Op([](auto& c, auto& ctx) { return c.ProjectsApi->GetProject(ctx, "p/2"); }),
                         .method = "GET",
                         .target = "/projects/p%2F2",
                         .answer = R"({"data":{"projectId":"decoded","projectName":"two"}})",
                         .scope = Scope::Argument},
                        {.name = "GetProjects",
                         .call = Op([](auto& c, auto& ctx) {
                           // The space in "a b" is sent as %20, and the pairs come out as q then
                           // sort.
                           ProjectsApiGetProjectsOpts o{.Q = "a b", .Sort = "name"};
                           return c.ProjectsApi->GetProjects(ctx, &o);
                         }),
                         .method = "GET",
                         .target = "/projects?q=a%20b&sort=name",
                         .answer = R"({"data":[{"projectId":"decoded","projectName":"two"}]})",
                         .scope = Scope::None},
                        {.name = "GetProjectsWithoutOptions",
                         .call = Op([](auto& c, auto& ctx) { return c.ProjectsApi->GetProjects(ctx, nullptr); }),
                         .method = "GET",
                         .target = "/projects",
                         .answer = R"({"data":[{"projectId":"decoded","projectName":"two"}]})",
                         .scope = Scope::None},
                        {.name = "UpdateProject",
                         .call = Op([](auto& c, auto& ctx) {
                           // The id "p/2" holds a slash, which the expected target sends as %2F so
                           // it stays within one path segment; the tag list is built from a JSON
                           // model and appears after projectName in the body.
                           apiv3::UpdateProject body;
                           body.ProjectName = "renamed";
                           body.Tags = std::vector<TagRequest>{ModelOf(R"({"tagName":"prod"})")};
                           return c.ProjectsApi->UpdateProject(ctx, body, "p/2");
                         }),
                         .method = "PUT",
                         .target = "/projects/p%2F2",
                         .body = "{\"projectName\":\"renamed\",\"tags\":[{\"tagName\":\"prod\"}]}\n",
                         .answer = std::string(kProjectIdAnswer),
                         .scope = Scope::Argument}});

}  // namespace skyherd::apiv3::optable
