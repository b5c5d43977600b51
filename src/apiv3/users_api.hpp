/*
 * Declares the users operations as an abstract interface and a service that implements them over a
 * shared APIClient. It also defines one options struct per list call; the set fields of these
 * structs become query parameters. Several calls come in organization and project pairs. The
 * project routes contain {projectId}, which none of the methods take as an argument. List methods
 * accept options by pointer and treat null as no filters.
 */
#pragma once
// The users of the organization and of the current project, their roles, machine users and
// access keys, and the signed-in user.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_identity.hpp"
#include "apiv3/models_organizations.hpp"

namespace skyherd::apiv3 {

// Filters for the organization-wide user list. An unset field adds nothing to the query.
struct UsersApiGetOrganizationUsersOpts {
  std::optional<std::string> Q{};         // query "q"
  // A list expands to one roleIds pair per element, in its given order: ["r2","r1"] gives
  // roleIds=r2&roleIds=r1. An empty list adds nothing.
  std::optional<value::Value> RoleIds{};  // query "roleIds": a list of ids, or one id
  std::optional<std::string> Sort{};      // query "sort"
};

// Has the same fields as the organization variant but in a different order. Designated
// initializers must follow declaration order, so callers write RoleIds before Q here and after it
// there.
struct UsersApiGetUsersOpts {
  std::optional<value::Value> RoleIds{};  // query "roleIds": a list of ids, or one id
  std::optional<std::string> Q{};         // query "q"
  std::optional<std::string> Sort{};      // query "sort"
};

// Each role-user and user-role options struct carries the same two filters. When both are set, q
// precedes sort in the target. A present but empty Q is still sent as q=.
struct UsersApiListOrganizationRoleUsersOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct UsersApiListOrganizationUserRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct UsersApiListRoleUsersOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

struct UsersApiListUserRolesOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

// Pure virtual, so code holding a UsersApi reference can be handed any implementation,
// UsersApiService among them.
class UsersApi {
 public:
  virtual ~UsersApi() = default;
  // POST /auth/access-keys
  virtual Result<CreateAccessKeyResponse> CreateCurrentUserAccessKey(const RequestContext& ctx,
                                                                     CreateAccessKey body) = 0;
  // POST /users
  virtual Result<MachineUser> CreateMachineUser(const RequestContext& ctx, apiv3::CreateMachineUser body) = 0;
  // POST /users/{userId}/access-keys
  virtual Result<CreateAccessKeyResponse> CreateMachineUserAccessKey(const RequestContext& ctx, CreateAccessKey body,
                                                                     const std::string& userId) = 0;
  // DELETE /auth/access-keys/{accessKeyId}
  virtual Result<void> DeleteCurrentUserAccessKey(const RequestContext& ctx, const std::string& accessKeyId) = 0;
  // DELETE /users/{userId}/access-keys/{accessKeyId}
  virtual Result<void> DeleteMachineUserAccessKey(const RequestContext& ctx, const std::string& userId,
                                                  const std::string& accessKeyId) = 0;
  // DELETE /users/{userId}
  virtual Result<Empty> DeleteUser(const RequestContext& ctx, const std::string& userId) = 0;
  // GET /users/{userId}
  virtual Result<UserResponse> GetOrganizationUser(const RequestContext& ctx, const std::string& userId) = 0;
  // GET /users; opts may be null.
  virtual Result<Users> GetOrganizationUsers(const RequestContext& ctx,
                                             const UsersApiGetOrganizationUsersOpts* opts) = 0;
  // GET /projects/{projectId}/users/{userId}
  virtual Result<UserResponse> GetUser(const RequestContext& ctx, const std::string& userId) = 0;
  // GET /user-info
  virtual Result<UserInfoResponse> GetUserInfo(const RequestContext& ctx) = 0;
  // GET /projects/{projectId}/users; opts may be null.
  virtual Result<Users> GetUsers(const RequestContext& ctx, const UsersApiGetUsersOpts* opts) = 0;
  // GET /auth/access-keys
  virtual Result<AccessKeys> ListCurrentUserAccessKeys(const RequestContext& ctx) = 0;
  // GET /users/{userId}/access-keys
  virtual Result<AccessKeys> ListMachineUserAccessKeys(const RequestContext& ctx, const std::string& userId) = 0;
  // GET /roles/{roleId}/users; opts may be null.
  virtual Result<Users> ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                                  const UsersApiListOrganizationRoleUsersOpts* opts) = 0;
  // GET /users/{userId}/roles; opts may be null.
  virtual Result<Roles> ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                                  const UsersApiListOrganizationUserRolesOpts* opts) = 0;
  // GET /projects/{projectId}/roles/{roleId}/users; opts may be null.
  virtual Result<Users> ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                      const UsersApiListRoleUsersOpts* opts) = 0;
  // GET /projects/{projectId}/users/{userId}/roles; opts may be null.
  virtual Result<Roles> ListUserRoles(const RequestContext& ctx, const std::string& userId,
                                      const UsersApiListUserRolesOpts* opts) = 0;
  // PUT /users/{userId}/roles
  virtual Result<UserResponse> UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                           const std::string& userId) = 0;
  // PUT /projects/{projectId}/users/{userId}/roles
  virtual Result<UserResponse> UpdateUserRoles(const RequestContext& ctx, UserRoles body,
                                               const std::string& userId) = 0;
};

// Each override builds one request and returns the client's Result without further processing.
class UsersApiService : public UsersApi {
 public:
  // Stores only a reference, so the APIClient must outlive the service.
  explicit UsersApiService(const APIClient& client) : client_(client) {}
  Result<CreateAccessKeyResponse> CreateCurrentUserAccessKey(const RequestContext& ctx, CreateAccessKey body) override;
  // The body type is spelled apiv3::CreateMachineUser because, inside the class, the bare name
  // refers to this member function.
  Result<MachineUser> CreateMachineUser(const RequestContext& ctx, apiv3::CreateMachineUser body) override;
  Result<CreateAccessKeyResponse> CreateMachineUserAccessKey(const RequestContext& ctx, CreateAccessKey body,
                                                             const std::string& userId) override;
  Result<void> DeleteCurrentUserAccessKey(const RequestContext& ctx, const std::string& accessKeyId) override;
  Result<void> DeleteMachineUserAccessKey(const RequestContext& ctx, const std::string& userId,
                                          const std::string& accessKeyId) override;
  // The only delete here that returns Result<Empty>; the two key deletions return Result<void>.
  Result<Empty> DeleteUser(const RequestContext& ctx, const std::string& userId) override;
  Result<UserResponse> GetOrganizationUser(const RequestContext& ctx, const std::string& userId) override;
  Result<Users> GetOrganizationUsers(const RequestContext& ctx, const UsersApiGetOrganizationUsersOpts* opts) override;
  Result<UserResponse> GetUser(const RequestContext& ctx, const std::string& userId) override;
  Result<UserInfoResponse> GetUserInfo(const RequestContext& ctx) override;
  Result<Users> GetUsers(const RequestContext& ctx, const UsersApiGetUsersOpts* opts) override;
  Result<AccessKeys> ListCurrentUserAccessKeys(const RequestContext& ctx) override;
  Result<AccessKeys> ListMachineUserAccessKeys(const RequestContext& ctx, const std::string& userId) override;
  Result<Users> ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                          const UsersApiListOrganizationRoleUsersOpts* opts) override;
  Result<Roles> ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                          const UsersApiListOrganizationUserRolesOpts* opts) override;
  Result<Users> ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                              const UsersApiListRoleUsersOpts* opts) override;
  Result<Roles> ListUserRoles(const RequestContext& ctx, const std::string& userId,
                              const UsersApiListUserRolesOpts* opts) override;
  Result<UserResponse> UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                   const std::string& userId) override;
  // Both role-update methods send the whole UserRoles body. An empty RoleIds list is sent as
  // "roleIds":[] rather than left out.
  Result<UserResponse> UpdateUserRoles(const RequestContext& ctx, UserRoles body, const std::string& userId) override;

 private:
  // A non-owning reference member, which also leaves the service without copy assignment.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
