#pragma once
// The permissions of a role, in the organization or in the current project; the same
// operations as in the roles service.
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_organizations.hpp"

namespace skyherd::apiv3 {

class PermissionsApi {
 public:
  virtual ~PermissionsApi() = default;
  // GET /roles/{roleId}/permissions
  virtual Result<Permissions> ListOrganizationRolePermissions(const RequestContext& ctx, const std::string& roleId) = 0;
  // GET /projects/{projectId}/roles/{roleId}/permissions
  virtual Result<Permissions> ListRolePermissions(const RequestContext& ctx, const std::string& roleId) = 0;
};

class PermissionsApiService : public PermissionsApi {
 public:
  explicit PermissionsApiService(const APIClient& client) : client_(client) {}
  Result<Permissions> ListOrganizationRolePermissions(const RequestContext& ctx, const std::string& roleId) override;
  Result<Permissions> ListRolePermissions(const RequestContext& ctx, const std::string& roleId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
