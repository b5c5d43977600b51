/*
 * Builds the shared role operations. Each one takes its path template from a Paths pair, chosen by
 * Reach, and names the single id it fills. Only UpdateUserRolesOperation is a PUT with a body; the
 * others are bodyless GETs.
 */
#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {
namespace {

// The organization's path and the project's twin of it.
struct Paths {
  std::string_view organization;
  std::string_view project;

  // Gives the organization path for Reach::Organization and the project path for any other value.
  // The views point at string literals, so a returned path stays valid for the whole run.
  std::string_view at(Reach reach) const { return reach == Reach::Organization ? organization : project; }
};

constexpr Paths kRoleUsers{"/roles/{roleId}/users", "/projects/{projectId}/roles/{roleId}/users"};
constexpr Paths kUserRoles{"/users/{userId}/roles", "/projects/{projectId}/users/{userId}/roles"};
constexpr Paths kRolePermissions{"/roles/{roleId}/permissions", "/projects/{projectId}/roles/{roleId}/permissions"};

}  // namespace

Operation RoleUsersOperation(Reach reach, const std::string& roleId) {
  return {.method = "GET", .path = kRoleUsers.at(reach), .pathParams = {{"roleId", roleId}}};
}

Operation UserRolesOperation(Reach reach, const std::string& userId) {
  return {.method = "GET", .path = kUserRoles.at(reach), .pathParams = {{"userId", userId}}};
}

Operation UpdateUserRolesOperation(Reach reach, const std::string& userId) {
  return {.method = "PUT", .path = kUserRoles.at(reach), .pathParams = {{"userId", userId}}, .hasBody = true};
}

Operation RolePermissionsOperation(Reach reach, const std::string& roleId) {
  return {.method = "GET", .path = kRolePermissions.at(reach), .pathParams = {{"roleId", roleId}}};
}

}  // namespace skyherd::apiv3
