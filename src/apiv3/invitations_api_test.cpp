/*
 * Operation table for the invitation calls and the key-set call. Each case runs one call and
 * checks the method, the target with its escaped path segments and query, the JSON body and the
 * answer. Cases whose path has no project placeholder set .scope to Scope::None. The rest keep the
 * default, and their targets carry the filled project segment.
 */
#include "apiv3/invitations_api.hpp"

#include "apiv3/api_table_test.hpp"
#include "apiv3/jwks_api.hpp"

namespace skyherd::apiv3::optable {
namespace {

// The answer for a single invitation, shared by the organization and project get cases.
constexpr std::string_view kInvitationAnswer =
    R"({"data":{"email":"a@b.c","invitationId":"decoded","status":"pending"}})";
// The answer for a list, shared by every listing case.
constexpr std::string_view kInvitationsAnswer =
    R"({"data":[{"email":"a@b.c","invitationId":"decoded","status":"pending"}]})";

// Builds a creation body with a fixed email and the given roles. Unset roles are written as null
// and an empty vector as [], so callers choose between the two.
apiv3::CreateInvitation invitationOf(std::optional<std::vector<std::string>> roleIds) {
  apiv3::CreateInvitation body;
  body.Email = "a@b.c";
  body.RoleIds = std::move(roleIds);
  return body;
}

}  // namespace

// The invitations of the organization and their project twins, and the key set. Ids that
// hold "/" stay one path segment.
INSTANTIATE_OPERATIONS(
    Invitations,
    {{.name = "CreateInvitation",
      .call = Op([](auto& c, auto& ctx) {
        // Two roles come out as a roleIds array in the order given.
        return c.InvitationsApi->CreateInvitation(ctx, invitationOf({{"r1", "r2"}}));
      }),
      .method = "POST",
      .target = "/invitations",
      .body = "{\"email\":\"a@b.c\",\"roleIds\":[\"r1\",\"r2\"]}\n",
      .answer = R"({"data":{"invitationId":"decoded"}})",
      .scope = Scope::None},
     {.name = "CreateInvitationWithoutRolesSendsNull",
      .call = Op([](auto& c, auto& ctx) {
        // A default body sends an empty email and a null roleIds, as the expected body shows.
        apiv3::CreateInvitation body;
        return c.InvitationsApi->CreateInvitation(ctx, body);
      }),
      .method = "POST",
      .target = "/invitations",
      .body = "{\"email\":\"\",\"roleIds\":null}\n",
      .answer = R"({"data":{"invitationId":"decoded"}})",
      .scope = Scope::None},
     {.name = "CreateProjectInvitation",
      .call = Op([](auto& c, auto& ctx) {
        // An empty vector sends [] rather than null, which sets it apart from the case without
        // roles.
        return c.InvitationsApi->CreateProjectInvitation(ctx, invitationOf(std::vector<std::string>{}));
      }),
      .method = "POST",
      .target = "/projects/prj%201/invitations",
      .body = "{\"email\":\"a@b.c\",\"roleIds\":[]}\n",
      .answer = R"({"data":{"invitationId":"decoded"}})"},
     {.name = "DeleteInvitation",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->DeleteInvitation(ctx, "a/b"); }),
      .method = "DELETE",
      .target = "/invitations/a%2Fb",
      .scope = Scope::None},
     {.name = "DeleteProjectInvitation",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->DeleteProjectInvitation(ctx, "a/b"); }),
      .method = "DELETE",
      .target = "/projects/prj%201/invitations/a%2Fb"},
     {.name = "GetInvitationByCode",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->GetInvitationByCode(ctx, "c/d?e"); }),
      .method = "GET",
      .target = "/validate-invitation-code/c%2Fd%3Fe",
      .answer = R"({"data":{"inviterName":"decoded","invitation":{"email":"a@b.c",)"
                R"("invitationId":"i1","status":"pending"}}})",
      .scope = Scope::None},
     {.name = "GetOrganizationInvitation",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->GetOrganizationInvitation(ctx, "a/b"); }),
      .method = "GET",
      .target = "/invitations/a%2Fb",
      .answer = std::string(kInvitationAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationInvitations",
      .call = Op([](auto& c, auto& ctx) {
        // The space in q is escaped as %20. A list of role ids repeats roleIds once per element in
        // list order, here r2 before r1 with no sorting.
        InvitationsApiGetOrganizationInvitationsOpts o{.Q = "a b", .RoleIds = ModelOf(R"(["r2","r1"])")};
        return c.InvitationsApi->GetOrganizationInvitations(ctx, &o);
      }),
      .method = "GET",
      .target = "/invitations?q=a%20b&roleIds=r2&roleIds=r1",
      .answer = std::string(kInvitationsAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationInvitationsStatusesAndSort",
      .call = Op([](auto& c, auto& ctx) {
        // An empty RoleIds list adds no roleIds parameter. The expected target puts sort before
        // status, although Status is declared before Sort.
        InvitationsApiGetOrganizationInvitationsOpts o{
            .RoleIds = ModelOf("[]"), .Status = ModelOf(R"(["sent","expired"])"), .Sort = "-email"};
        return c.InvitationsApi->GetOrganizationInvitations(ctx, &o);
      }),
      .method = "GET",
      .target = "/invitations?sort=-email&status=sent&status=expired",
      .answer = std::string(kInvitationsAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationInvitationsWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->GetOrganizationInvitations(ctx, nullptr); }),
      .method = "GET",
      .target = "/invitations",
      .answer = std::string(kInvitationsAnswer),
      .scope = Scope::None},
     {.name = "GetProjectInvitation",
      .call = Op([](auto& c, auto& ctx) { return c.InvitationsApi->GetProjectInvitation(ctx, "a/b"); }),
      .method = "GET",
      .target = "/projects/prj%201/invitations/a%2Fb",
      .answer = std::string(kInvitationAnswer)},
     {.name = "GetProjectInvitations",
      .call = Op([](auto& c, auto& ctx) {
        // A single value, not a list, gives one parameter, and its space is escaped as %20.
        InvitationsApiGetProjectInvitationsOpts o{.RoleIds = value::Value("r 1"), .Status = value::Value("sent")};
        return c.InvitationsApi->GetProjectInvitations(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/invitations?roleIds=r%201&status=sent",
      .answer = std::string(kInvitationsAnswer)},
     {.name = "GetProjectInvitationsWithoutOptions",
      .call = Op([](auto& c, auto& ctx) {
        // With every option unset, the target has no query and no "?".
        InvitationsApiGetProjectInvitationsOpts o;
        return c.InvitationsApi->GetProjectInvitations(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/invitations",
      .answer = std::string(kInvitationsAnswer)},
     {.name = "GetJwksJson",
      .call = Op([](auto& c, auto& ctx) { return c.JWKSApi->GetJwksJson(ctx); }),
      .method = "GET",
      .target = "/.well-known/jwks",
      .scope = Scope::None}});

}  // namespace skyherd::apiv3::optable
