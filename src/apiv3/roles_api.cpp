/*
 * Turns each role call into one operation for the shared client. The organization form uses paths
 * under /roles and /users. The project form uses paths under /projects/{projectId}. Helpers from
 * access_operations.hpp build the per-role and per-user paths, and PermissionsApiService uses them
 * too. WithOptions joins each listing's options record, which may be null, to its operation.
 */
#include "apiv3/roles_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {
namespace {

// Builds the GET for a single role with roleId as a path parameter; the caller's path decides
// whether {projectId} appears at all.
Operation onRole(std::string_view path, const std::string& roleId) {
  return {.method = "GET", .path = path, .pathParams = {{"roleId", roleId}}};
}

}  // namespace

Result<RoleResponse> RolesApiService::GetOrganizationRole(const RequestContext& ctx, const std::string& roleId) {
  return client_.Call<RoleResponse>(ctx, onRole("/roles/{roleId}", roleId));
}

Result<Roles> RolesApiService::GetOrganizationRoles(const RequestContext& ctx,
                                                    const RolesApiGetOrganizationRolesOpts* opts) {
  return client_.Call<Roles>(ctx, WithOptions({.method = "GET", .path = "/roles"}, opts));
}

Result<RoleResponse> RolesApiService::GetRole(const RequestContext& ctx, const std::string& roleId) {
  return client_.Call<RoleResponse>(ctx, onRole("/projects/{projectId}/roles/{roleId}", roleId));
}

Result<Roles> RolesApiService::GetRoles(const RequestContext& ctx, const RolesApiGetRolesOpts* opts) {
  return client_.Call<Roles>(ctx, WithOptions({.method = "GET", .path = "/projects/{projectId}/roles"}, opts));
}

Result<Permissions> RolesApiService::ListOrganizationRolePermissions(const RequestContext& ctx,
                                                                     const std::string& roleId) {
  // The same operation as PermissionsApiService::ListOrganizationRolePermissions.
  return client_.Call<Permissions>(ctx, RolePermissionsOperation(Reach::Organization, roleId));
}

Result<Users> RolesApiService::ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                                         const RolesApiListOrganizationRoleUsersOpts* opts) {
  return client_.Call<Users>(ctx, WithOptions(RoleUsersOperation(Reach::Organization, roleId), opts));
}

Result<Roles> RolesApiService::ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                                         const RolesApiListOrganizationUserRolesOpts* opts) {
  // Here the user id, not a role id, fills the path, and the result is that user's roles.
  return client_.Call<Roles>(ctx, WithOptions(UserRolesOperation(Reach::Organization, userId), opts));
}

Result<Permissions> RolesApiService::ListRolePermissions(const RequestContext& ctx, const std::string& roleId) {
  return client_.Call<Permissions>(ctx, RolePermissionsOperation(Reach::Project, roleId));
}

Result<Users> RolesApiService::ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                             const RolesApiListRoleUsersOpts* opts) {
  return client_.Call<Users>(ctx, WithOptions(RoleUsersOperation(Reach::Project, roleId), opts));
}

Result<Roles> RolesApiService::ListUserRoles(const RequestContext& ctx, const std::string& userId,
                                             const RolesApiListUserRolesOpts* opts) {
  return client_.Call<Roles>(ctx, WithOptions(UserRolesOperation(Reach::Project, userId), opts));
}

Result<UserResponse> RolesApiService::UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                                  const std::string& userId) {
  // body is taken by value, so its address stays valid for the call; UpdateUserRolesOperation
  // supplies the PUT.
  return client_.Call<UserResponse>(ctx, UpdateUserRolesOperation(Reach::Organization, userId), &body);
}

Result<UserResponse> RolesApiService::UpdateUserRoles(const RequestContext& ctx, UserRoles body,
                                                      const std::string& userId) {
  // The project form of the same update, placed under /projects/{projectId} by Reach::Project.
  return client_.Call<UserResponse>(ctx, UpdateUserRolesOperation(Reach::Project, userId), &body);
}

}  // namespace skyherd::apiv3
