#pragma once
// What the organization, user and access services share: the query of their option records,
// the answers that carry nothing, and the role operations that the users, roles and permissions
// services all offer with the same requests.
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"

namespace skyherd::apiv3 {

// `op` with the query of an option record (null: none): "q", "roleIds", "status" and "sort",
// each when the record has that field and it is set.
template <class O>
Operation WithOptions(Operation op, const O* opts) {
  if (!opts) return op;
  if constexpr (requires { opts->Q; }) op.query.Opt("q", opts->Q);
  if constexpr (requires { opts->RoleIds; }) op.query.Opt("roleIds", opts->RoleIds);
  if constexpr (requires { opts->Status; }) op.query.Opt("status", opts->Status);
  if constexpr (requires { opts->Sort; }) op.query.Opt("sort", opts->Sort);
  return op;
}

// Runs an operation whose answer is the record without fields: every answer below 300 gives
// it, whatever the body holds.
template <class B = void>
Result<Empty> CallForEmpty(const APIClient& client, const RequestContext& ctx, const Operation& op,
                           const B* body = nullptr) {
  auto r = client.Call<void, B>(ctx, op, body);
  return {.value = Empty{}, .response = std::move(r.response), .err = std::move(r.err)};
}

// Where a role operation acts: on the organization, or on the request context's project.
enum class Reach { Organization, Project };

// GET .../roles/{roleId}/users
Operation RoleUsersOperation(Reach reach, const std::string& roleId);
// GET .../users/{userId}/roles
Operation UserRolesOperation(Reach reach, const std::string& userId);
// PUT .../users/{userId}/roles with a UserRoles body
Operation UpdateUserRolesOperation(Reach reach, const std::string& userId);
// GET .../roles/{roleId}/permissions
Operation RolePermissionsOperation(Reach reach, const std::string& roleId);

}  // namespace skyherd::apiv3
