/*
 * Tests each roles and permissions operation from a table. Each entry makes one client call and
 * gives the HTTP method, the percent-encoded request target and, for PUT, the JSON body that call
 * must send, along with the answer served back. Path arguments are escaped as a single segment:
 * "r/1" becomes r%2F1, "r?1" becomes r%3F1 and "u 1" becomes u%201. Entries marked Scope::None are
 * the organization-level operations, and their targets have no project prefix. The project
 * entries' targets all start with /projects/prj%201, although no call passes a project.
 */
#include "apiv3/roles_api.hpp"

#include "apiv3/api_table_test.hpp"
#include "apiv3/permissions_api.hpp"

namespace skyherd::apiv3::optable {
namespace {

// The canned answers wrap their payload in a "data" member. A single role or user is an object,
// while a listing is an array.
constexpr std::string_view kRoleAnswer = R"({"data":{"roleId":"decoded","roleName":"owner"}})";
constexpr std::string_view kRoleListAnswer = R"({"data":[{"roleId":"decoded"}]})";
constexpr std::string_view kRoleUsersAnswer = R"({"data":[{"userId":"decoded"}]})";
constexpr std::string_view kRoleUserAnswer = R"({"data":{"userId":"decoded"}})";
// The permissions answer is an array of plain strings rather than objects, and both permission
// services' listings share it.
constexpr std::string_view kPermissionsAnswer = R"({"data":["decoded","read"]})";

}  // namespace

// The roles and permissions services; their role assignments send what the users service's
// operations of the same names send.
INSTANTIATE_OPERATIONS(
    Roles,
    {{.name = "GetOrganizationRole",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->GetOrganizationRole(ctx, "r/1"); }),
      .method = "GET",
      .target = "/roles/r%2F1",
      .answer = std::string(kRoleAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationRoles",
      .call = Op([](auto& c, auto& ctx) {
        // Setting the option Q adds the query parameter q. Passing nullptr instead, as the next
        // entry does, leaves the target with no query string.
        RolesApiGetOrganizationRolesOpts o{.Q = "own"};
        return c.RolesApi->GetOrganizationRoles(ctx, &o);
      }),
      .method = "GET",
      .target = "/roles?q=own",
      .answer = std::string(kRoleListAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationRolesWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->GetOrganizationRoles(ctx, nullptr); }),
      .method = "GET",
      .target = "/roles",
      .answer = std::string(kRoleListAnswer),
      .scope = Scope::None},
     {.name = "GetRole",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->GetRole(ctx, "r?1"); }),
      .method = "GET",
      .target = "/projects/prj%201/roles/r%3F1",
      .answer = std::string(kRoleAnswer)},
     {.name = "GetRoles",
      .call = Op([](auto& c, auto& ctx) {
        // With two options set, the query comes out as q first and then sort. The space in "a b"
        // is encoded as %20, not as a plus sign.
        RolesApiGetRolesOpts o{.Q = "a b", .Sort = "name"};
        return c.RolesApi->GetRoles(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/roles?q=a%20b&sort=name",
      .answer = std::string(kRoleListAnswer)},
     {.name = "ListOrganizationRolePermissions",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->ListOrganizationRolePermissions(ctx, "r/1"); }),
      .method = "GET",
      .target = "/roles/r%2F1/permissions",
      .answer = std::string(kPermissionsAnswer),
      .scope = Scope::None},
     {.name = "ListOrganizationRoleUsers",
      .call = Op([](auto& c, auto& ctx) {
        // Only Sort is set here, so just sort=email follows the escaped role path.
        RolesApiListOrganizationRoleUsersOpts o{.Sort = "email"};
        return c.RolesApi->ListOrganizationRoleUsers(ctx, "r/1", &o);
      }),
      .method = "GET",
      .target = "/roles/r%2F1/users?sort=email",
      .answer = std::string(kRoleUsersAnswer),
      .scope = Scope::None},
     {.name = "ListOrganizationUserRoles",
      .call = Op([](auto& c, auto& ctx) {
        // An empty Q still counts as set and produces "q=" with no value. Only a null options
        // pointer leaves the query out.
        RolesApiListOrganizationUserRolesOpts o{.Q = ""};
        return c.RolesApi->ListOrganizationUserRoles(ctx, "u/1", &o);
      }),
      .method = "GET",
      .target = "/users/u%2F1/roles?q=",
      .answer = std::string(kRoleListAnswer),
      .scope = Scope::None},
     {.name = "ListRolePermissions",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->ListRolePermissions(ctx, "r/1"); }),
      .method = "GET",
      .target = "/projects/prj%201/roles/r%2F1/permissions",
      .answer = std::string(kPermissionsAnswer)},
     {.name = "ListRoleUsers",
      .call = Op([](auto& c, auto& ctx) {
        RolesApiListRoleUsersOpts o{.Q = "x"};
        return c.RolesApi->ListRoleUsers(ctx, "r/1", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/roles/r%2F1/users?q=x",
      .answer = std::string(kRoleUsersAnswer)},
     {.name = "ListUserRoles",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->ListUserRoles(ctx, "u 1", nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/users/u%201/roles",
      .answer = std::string(kRoleListAnswer)},
     {.name = "UpdateOrganizationUserRoles",
      .call = Op([](auto& c, auto& ctx) { return c.RolesApi->UpdateOrganizationUserRoles(ctx, UserRoles{}, "u/1"); }),
      .method = "PUT",
      .target = "/users/u%2F1/roles",
      .body = "{\"roleIds\":null}\n",
      .answer = std::string(kRoleUserAnswer),
      .scope = Scope::None},
     {.name = "UpdateUserRoles",
      .call = Op([](auto& c, auto& ctx) {
        // The role ids are written as a JSON array in the order given. The default UserRoles{} in
        // the organization entry above sends "roleIds": null instead. Both bodies end with a
        // newline after the object.
        return c.RolesApi->UpdateUserRoles(ctx, UserRoles{.RoleIds = {{"r1", "r2"}}}, "u/1");
      }),
      .method = "PUT",
      .target = "/projects/prj%201/users/u%2F1/roles",
      .body = "{\"roleIds\":[\"r1\",\"r2\"]}\n",
      .answer = std::string(kRoleUserAnswer)},
     {.name = "PermissionsListOrganizationRolePermissions",
      .call = Op([](auto& c, auto& ctx) { return c.PermissionsApi->ListOrganizationRolePermissions(ctx, "r/1"); }),
      .method = "GET",
      .target = "/roles/r%2F1/permissions",
      .answer = std::string(kPermissionsAnswer),
      .scope = Scope::None},
     {.name = "PermissionsListRolePermissions",
      .call = Op([](auto& c, auto& ctx) { return c.PermissionsApi->ListRolePermissions(ctx, "r/1"); }),
      .method = "GET",
      .target = "/projects/prj%201/roles/r%2F1/permissions",
      .answer = std::string(kPermissionsAnswer)}});

}  // namespace skyherd::apiv3::optable
