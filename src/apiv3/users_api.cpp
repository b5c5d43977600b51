/*
 * Implements each users operation by building an Operation (HTTP method, path template, path
 * parameters, query and a body flag) and passing it to the shared client's typed Call. Small
 * helpers keep route strings in one place. The organization and project variants of the role calls
 * differ only in the Reach handed to shared builders. Calls with a body set hasBody and pass the
 * body's address.
 */
#include "apiv3/users_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {
namespace {

// Shared by the create and list calls for the signed-in user's own keys, so both use the same
// route.
constexpr std::string_view kOwnAccessKeys = "/auth/access-keys";
// Shared by the create and list calls for a machine user's keys. The {userId} placeholder is
// filled from the pathParams that onUser supplies.
constexpr std::string_view kMachineUserAccessKeys = "/users/{userId}/access-keys";

// Binds userId to the {userId} placeholder. Callers may append further path parameters or set
// hasBody on the returned value before calling.
Operation onUser(std::string_view method, std::string_view path, const std::string& userId) {
  return {.method = method, .path = path, .pathParams = {{"userId", userId}}};
}

}  // namespace

Result<CreateAccessKeyResponse> UsersApiService::CreateCurrentUserAccessKey(const RequestContext& ctx,
                                                                            CreateAccessKey body) {
  return client_.Call<CreateAccessKeyResponse>(ctx, {.method = "POST", .path = kOwnAccessKeys, .hasBody = true}, &body);
}

Result<MachineUser> UsersApiService::CreateMachineUser(const RequestContext& ctx, apiv3::CreateMachineUser body) {
  return client_.Call<MachineUser>(ctx, {.method = "POST", .path = "/users", .hasBody = true}, &body);
}

Result<CreateAccessKeyResponse> UsersApiService::CreateMachineUserAccessKey(const RequestContext& ctx,
                                                                            CreateAccessKey body,
                                                                            const std::string& userId) {
  // onUser does not set hasBody, so it is set on the next line before the body's address is passed
  // to Call.
  Operation op = onUser("POST", kMachineUserAccessKeys, userId);
  op.hasBody = true;
  return client_.Call<CreateAccessKeyResponse>(ctx, op, &body);
}

Result<void> UsersApiService::DeleteCurrentUserAccessKey(const RequestContext& ctx, const std::string& accessKeyId) {
  // The key id goes in as a path parameter, so a value such as k/1 is sent encoded as k%2F1 within
  // one segment.
  return client_.Call<void>(
      ctx,
      {.method = "DELETE", .path = "/auth/access-keys/{accessKeyId}", .pathParams = {{"accessKeyId", accessKeyId}}});
}

Result<void> UsersApiService::DeleteMachineUserAccessKey(const RequestContext& ctx, const std::string& userId,
                                                         const std::string& accessKeyId) {
  Operation op = onUser("DELETE", "/users/{userId}/access-keys/{accessKeyId}", userId);
  // The second parameter is appended after userId, and both are encoded: u/1 and k?1 give
  // /users/u%2F1/access-keys/k%3F1.
  op.pathParams.push_back({"accessKeyId", accessKeyId});
  return client_.Call<void>(ctx, op);
}

Result<Empty> UsersApiService::DeleteUser(const RequestContext& ctx, const std::string& userId) {
  // Unlike the two key deletions, this delete goes through CallForEmpty and returns Result<Empty>
  // instead of Result<void>.
  return CallForEmpty(client_, ctx, onUser("DELETE", "/users/{userId}", userId));
}

Result<UserResponse> UsersApiService::GetOrganizationUser(const RequestContext& ctx, const std::string& userId) {
  return client_.Call<UserResponse>(ctx, onUser("GET", "/users/{userId}", userId));
}

Result<Users> UsersApiService::GetOrganizationUsers(const RequestContext& ctx,
                                                    const UsersApiGetOrganizationUsersOpts* opts) {
  // WithOptions adds the set fields of opts to the query. With null opts the bare path is
  // requested, as the project-list test without options shows.
  return client_.Call<Users>(ctx, WithOptions({.method = "GET", .path = "/users"}, opts));
}

Result<UserResponse> UsersApiService::GetUser(const RequestContext& ctx, const std::string& userId) {
  // Takes the same user id as GetOrganizationUser but uses the project route.
  return client_.Call<UserResponse>(ctx, onUser("GET", "/projects/{projectId}/users/{userId}", userId));
}

Result<UserInfoResponse> UsersApiService::GetUserInfo(const RequestContext& ctx) {
  return client_.Call<UserInfoResponse>(ctx, {.method = "GET", .path = "/user-info"});
}

Result<Users> UsersApiService::GetUsers(const RequestContext& ctx, const UsersApiGetUsersOpts* opts) {
  return client_.Call<Users>(ctx, WithOptions({.method = "GET", .path = "/projects/{projectId}/users"}, opts));
}

Result<AccessKeys> UsersApiService::ListCurrentUserAccessKeys(const RequestContext& ctx) {
  return client_.Call<AccessKeys>(ctx, {.method = "GET", .path = kOwnAccessKeys});
}

Result<AccessKeys> UsersApiService::ListMachineUserAccessKeys(const RequestContext& ctx, const std::string& userId) {
  return client_.Call<AccessKeys>(ctx, onUser("GET", kMachineUserAccessKeys, userId));
}

Result<Users> UsersApiService::ListOrganizationRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                                         const UsersApiListOrganizationRoleUsersOpts* opts) {
  // The role-user builder takes a Reach. Per the tests, Organization yields /roles/{roleId}/users
  // and Project yields the same route under /projects/{projectId}. The user-role builder below
  // works the same way.
  return client_.Call<Users>(ctx, WithOptions(RoleUsersOperation(Reach::Organization, roleId), opts));
}

Result<Roles> UsersApiService::ListOrganizationUserRoles(const RequestContext& ctx, const std::string& userId,
                                                         const UsersApiListOrganizationUserRolesOpts* opts) {
  return client_.Call<Roles>(ctx, WithOptions(UserRolesOperation(Reach::Organization, userId), opts));
}

Result<Users> UsersApiService::ListRoleUsers(const RequestContext& ctx, const std::string& roleId,
                                             const UsersApiListRoleUsersOpts* opts) {
  return client_.Call<Users>(ctx, WithOptions(RoleUsersOperation(Reach::Project, roleId), opts));
}

Result<Roles> UsersApiService::ListUserRoles(const RequestContext& ctx, const std::string& userId,
                                             const UsersApiListUserRolesOpts* opts) {
  // Project twin of ListOrganizationUserRoles; only the Reach differs.
  return client_.Call<Roles>(ctx, WithOptions(UserRolesOperation(Reach::Project, userId), opts));
}

Result<UserResponse> UsersApiService::UpdateOrganizationUserRoles(const RequestContext& ctx, UserRoles body,
                                                                  const std::string& userId) {
  // UpdateUserRolesOperation supplies the route for the given Reach, and the body's address goes
  // along as the payload. UpdateUserRoles below differs only in Reach::Project.
  return client_.Call<UserResponse>(ctx, UpdateUserRolesOperation(Reach::Organization, userId), &body);
}

Result<UserResponse> UsersApiService::UpdateUserRoles(const RequestContext& ctx, UserRoles body,
                                                      const std::string& userId) {
  return client_.Call<UserResponse>(ctx, UpdateUserRolesOperation(Reach::Project, userId), &body);
}

}  // namespace skyherd::apiv3
