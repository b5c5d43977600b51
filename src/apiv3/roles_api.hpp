#pragma once
// The roles of the organization and of the current project, their permissions and users, and
// the roles of a user. The role assignments are the same operations as in the users service,
// with option records of their own.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_organizations.hpp"

namespace skyherd::apiv3 {

struct RolesApiGetOrganizationRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct RolesApiGetRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct RolesApiListOrganizationRoleUsersOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct RolesApiListOrganizationUserRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct RolesApiListRoleUsersOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct RolesApiListUserRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

class RolesApi {
 public:
  virtual ~RolesApi() = default;
  // GET /roles/{roleId}
  virtual Result<RoleResponse> GetOrganizationRole(const RequestContext& ctx, const std::string& roleId) = 0;
  // GET /roles; opts may be null.
  virtual Result<Roles> GetOrganizationRoles(const RequestContext& ctx,
                                             const RolesApiGetOrganizationRolesOpts* opts) = 0;
  // GET /projects/{projectId}/roles/{roleId}
  virtual Result<RoleResponse> GetRole(const RequestContext& ctx, const std::string& roleId) = 0;
  // GET /projects/{projectId}/roles; opts may be null.
  virtual Result<Roles> GetRoles(const RequestContext& ctx, const RolesApiGetRolesOpts* opts) = 0;
  // GET /roles/{roleId}/permissions
  virtual Result<Permissions> ListOrganizationRolePermissions(const RequestContext& ctx, const std::string& roleId) = 0;
  // GET /roles/{roleId}/users; opts may be null.
  virtual Result<Users> ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                                  const RolesApiListOrganizationRoleUsersOpts* opts) = 0;
  // GET /users/{userId}/roles; opts may be null.
  virtual Result<Roles> ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                                  const RolesApiListOrganizationUserRolesOpts* opts) = 0;
  // GET /projects/{projectId}/roles/{roleId}/permissions
  virtual Result<Permissions> ListRolePermissions(const RequestContext& ctx, const std::string& roleId) = 0;
  // GET /projects/{projectId}/roles/{roleId}/users; opts may be null.
  virtual Result<Users> ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                      const RolesApiListRoleUsersOpts* opts) = 0;
  // GET /projects/{projectId}/users/{userId}/roles; opts may be null.
  virtual Result<Roles> ListUserRoles(const RequestContext& ctx, const std::string& userId,
                                      const RolesApiListUserRolesOpts* opts) = 0;
  // PUT /users/{userId}/roles
  virtual Result<UserResponse> UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                           const std::string& userId) = 0;
  // PUT /projects/{projectId}/users/{userId}/roles
  virtual Result<UserResponse> UpdateUserRoles(const RequestContext& ctx, UserRoles body,
                                               const std::string& userId) = 0;
};

class RolesApiService : public RolesApi {
 public:
  explicit RolesApiService(const APIClient& client) : client_(client) {}
  Result<RoleResponse> GetOrganizationRole(const RequestContext& ctx, const std::string& roleId) override;
  Result<Roles> GetOrganizationRoles(const RequestContext& ctx, const RolesApiGetOrganizationRolesOpts* opts) override;
  Result<RoleResponse> GetRole(const RequestContext& ctx, const std::string& roleId) override;
  Result<Roles> GetRoles(const RequestContext& ctx, const RolesApiGetRolesOpts* opts) override;
  Result<Permissions> ListOrganizationRolePermissions(const RequestContext& ctx, const std::string& roleId) override;
  Result<Users> ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                          const RolesApiListOrganizationRoleUsersOpts* opts) override;
  Result<Roles> ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                          const RolesApiListOrganizationUserRolesOpts* opts) override;
  Result<Permissions> ListRolePermissions(const RequestContext& ctx, const std::string& roleId) override;
  Result<Users> ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                              const RolesApiListRoleUsersOpts* opts) override;
  Result<Roles> ListUserRoles(const RequestContext& ctx, const std::string& userId,
                              const RolesApiListUserRolesOpts* opts) override;
  Result<UserResponse> UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                   const std::string& userId) override;
  Result<UserResponse> UpdateUserRoles(const RequestContext& ctx, UserRoles body, const std::string& userId) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
