/*
 * Forwards both role-permission reads to the client, building each request with
 * RolePermissionsOperation, which the roles service also uses, so the same call sends the same
 * request from either service.
 */
#include "apiv3/permissions_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {

Result<Permissions> PermissionsApiService::ListOrganizationRolePermissions(const RequestContext& ctx,
                                                                           const std::string& roleId) {
  // Reach::Organization gives the path without a project, /roles/{roleId}/permissions.
  return client_.Call<Permissions>(ctx, RolePermissionsOperation(Reach::Organization, roleId));
}

Result<Permissions> PermissionsApiService::ListRolePermissions(const RequestContext& ctx, const std::string& roleId) {
  return client_.Call<Permissions>(ctx, RolePermissionsOperation(Reach::Project, roleId));
}

}  // namespace skyherd::apiv3
