/*
 * Table-driven checks for the users service. Each entry calls one method through the test client
 * and fixes the HTTP method, the percent-encoded target, the exact JSON body and a canned answer
 * that must decode into the result type. Organization-level and signed-in-user routes set
 * Scope::None; project routes keep the default scope and carry the project segment as prj%201. A
 * default CreateAccessKey is expected to serialize as expirationPeriod 0 and an empty name.
 * Expected bodies list keys alphabetically and end with a newline.
 */
#include "apiv3/users_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// A full user record with an empty roles array, reused by the get and role-update entries.
constexpr std::string_view kUserAnswer =
    R"({"data":{"email":"a@b.c","firstName":"A","lastName":"B","roles":[],"userId":"decoded"}})";
// Carries "roles":null, so a list entry whose roles are null must still decode.
constexpr std::string_view kUsersAnswer = R"({"data":[{"userId":"decoded","roles":null}]})";
constexpr std::string_view kRolesAnswer = R"({"data":[{"roleId":"decoded"}]})";
// The answer shape for both access-key creation calls.
constexpr std::string_view kAccessKeyAnswer = R"({"data":{"accessKey":"secret","accessKeyId":"decoded"}})";
// expiredAt arrives as an object of seconds and nanos, which the key list must decode.
constexpr std::string_view kAccessKeysAnswer =
    R"({"data":[{"accessKeyId":"decoded","expiredAt":{"nanos":0,"seconds":9}}]})";

// RoleIds is an optional vector, so an empty vector and nullopt are different inputs. The empty
// vector is expected to serialize as "roleIds":[].
UserRoles rolesOf(std::optional<std::vector<std::string>> ids) { return UserRoles{.RoleIds = std::move(ids)}; }

}  // namespace

// The users service: users, role assignments (organization and project twins), machine users,
// access keys and the current user. Ids that hold "/", "?" or a blank stay one path segment.
INSTANTIATE_OPERATIONS(
    Users,
    {{.name = "CreateCurrentUserAccessKey",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->CreateCurrentUserAccessKey(ctx, CreateAccessKey{}); }),
      .method = "POST",
      .target = "/auth/access-keys",
      .body = "{\"expirationPeriod\":0,\"name\":\"\"}\n",
      .answer = std::string(kAccessKeyAnswer),
      .scope = Scope::None},
     {.name = "CreateMachineUser",
      .call = Op([](auto& c, auto& ctx) {
        // Only name and type are set, and the expected body holds just those two keys. The next
        // entry adds a nested access key and an empty email.
        apiv3::CreateMachineUser body{.Name = "ci", .Type_ = "machine"};
        return c.UsersApi->CreateMachineUser(ctx, body);
      }),
      .method = "POST",
      .target = "/users",
      .body = "{\"name\":\"ci\",\"type\":\"machine\"}\n",
      .answer = R"({"data":{"userId":"decoded"}})",
      .scope = Scope::None},
     {.name = "CreateMachineUserWithEmptyEmailAndAccessKey",
      .call = Op([](auto& c, auto& ctx) {
        // The nested key is held by shared_ptr and serialized inline as an object. Email set to ""
        // must still appear as "email":"".
        apiv3::CreateMachineUser body{
            .AccessKey = std::make_shared<CreateAccessKey>(CreateAccessKey{.ExpirationPeriod = 30, .Name = "k"}),
            .Email = "",
            .Name = "ci",
            .Type_ = "machine"};
        return c.UsersApi->CreateMachineUser(ctx, body);
      }),
      .method = "POST",
      .target = "/users",
      .body = "{\"accessKey\":{\"expirationPeriod\":30,\"name\":\"k\"},\"email\":\"\",\"name\":\"ci\","
              "\"type\":\"machine\"}\n",
      .answer = R"({"data":{"accessKey":{"accessKey":"s","accessKeyId":"decoded"},"userId":"u"}})",
      .scope = Scope::None},
     {.name = "CreateMachineUserAccessKey",
      .call = Op([](auto& c, auto& ctx) {
        // The id u/1?x keeps "/" and "?" inside one segment as u%2F1%3Fx.
        return c.UsersApi->CreateMachineUserAccessKey(ctx, CreateAccessKey{.ExpirationPeriod = 7, .Name = "k"},
                                                      "u/1?x");
      }),
      .method = "POST",
      .target = "/users/u%2F1%3Fx/access-keys",
      .body = "{\"expirationPeriod\":7,\"name\":\"k\"}\n",
      .answer = std::string(kAccessKeyAnswer),
      .scope = Scope::None},
     {.name = "DeleteCurrentUserAccessKey",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->DeleteCurrentUserAccessKey(ctx, "k/1"); }),
      .method = "DELETE",
      .target = "/auth/access-keys/k%2F1",
      .scope = Scope::None},
     {.name = "DeleteMachineUserAccessKey",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->DeleteMachineUserAccessKey(ctx, "u/1", "k?1"); }),
      .method = "DELETE",
      .target = "/users/u%2F1/access-keys/k%3F1",
      .scope = Scope::None},
     {.name = "DeleteUser",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->DeleteUser(ctx, "u 1"); }),
      .method = "DELETE",
      .target = "/users/u%201",
      .scope = Scope::None},
     {.name = "GetOrganizationUser",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->GetOrganizationUser(ctx, "u/1"); }),
      .method = "GET",
      .target = "/users/u%2F1",
      .answer = std::string(kUserAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationUsers",
      .call = Op([](auto& c, auto& ctx) {
        // The blank in q becomes %20, not +. The role ids keep their given order r2, r1 as
        // repeated roleIds pairs, after q.
        UsersApiGetOrganizationUsersOpts o{.Q = "a b", .RoleIds = ModelOf(R"(["r2","r1"])")};
        return c.UsersApi->GetOrganizationUsers(ctx, &o);
      }),
      .method = "GET",
      .target = "/users?q=a%20b&roleIds=r2&roleIds=r1",
      .answer = std::string(kUsersAnswer),
      .scope = Scope::None},
     {.name = "GetOrganizationUsersEmptyRoleList",
      .call = Op([](auto& c, auto& ctx) {
        // An empty role list adds no roleIds pair at all, so only sort=email remains.
        UsersApiGetOrganizationUsersOpts o{.RoleIds = ModelOf("[]"), .Sort = "email"};
        return c.UsersApi->GetOrganizationUsers(ctx, &o);
      }),
      .method = "GET",
      .target = "/users?sort=email",
      .answer = std::string(kUsersAnswer),
      .scope = Scope::None},
     {.name = "GetUser",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->GetUser(ctx, "u/1"); }),
      .method = "GET",
      .target = "/projects/prj%201/users/u%2F1",
      .answer = std::string(kUserAnswer)},
     {.name = "GetUserInfo",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->GetUserInfo(ctx); }),
      .method = "GET",
      .target = "/user-info",
      .answer = R"({"data":{"email":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetUsers",
      .call = Op([](auto& c, auto& ctx) {
        // The initializers follow the declaration order of UsersApiGetUsersOpts, with RoleIds
        // first. The target still puts q before roleIds, the same as the organization call.
        UsersApiGetUsersOpts o{.RoleIds = ModelOf(R"(["r2","r1"])"), .Q = "a b"};
        return c.UsersApi->GetUsers(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/users?q=a%20b&roleIds=r2&roleIds=r1",
      .answer = std::string(kUsersAnswer)},
     {.name = "GetUsersWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->GetUsers(ctx, nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/users",
      .answer = std::string(kUsersAnswer)},
     {.name = "ListCurrentUserAccessKeys",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->ListCurrentUserAccessKeys(ctx); }),
      .method = "GET",
      .target = "/auth/access-keys",
      .answer = std::string(kAccessKeysAnswer),
      .scope = Scope::None},
     {.name = "ListMachineUserAccessKeys",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->ListMachineUserAccessKeys(ctx, "u/1"); }),
      .method = "GET",
      .target = "/users/u%2F1/access-keys",
      .answer = std::string(kAccessKeysAnswer),
      .scope = Scope::None},
     {.name = "ListOrganizationRoleUsers",
      .call = Op([](auto& c, auto& ctx) {
        // With both filters set, q comes before sort in the target.
        UsersApiListOrganizationRoleUsersOpts o{.Q = "x", .Sort = "email"};
        return c.UsersApi->ListOrganizationRoleUsers(ctx, "r/1", &o);
      }),
      .method = "GET",
      .target = "/roles/r%2F1/users?q=x&sort=email",
      .answer = std::string(kUsersAnswer),
      .scope = Scope::None},
     {.name = "ListOrganizationUserRoles",
      .call = Op([](auto& c, auto& ctx) {
        // A present but empty Q still yields q= in the target, unlike an unset one.
        UsersApiListOrganizationUserRolesOpts o{.Q = ""};
        return c.UsersApi->ListOrganizationUserRoles(ctx, "u/1", &o);
      }),
      .method = "GET",
      .target = "/users/u%2F1/roles?q=",
      .answer = std::string(kRolesAnswer),
      .scope = Scope::None},
     {.name = "ListRoleUsers",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->ListRoleUsers(ctx, "r/1", nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/roles/r%2F1/users",
      .answer = std::string(kUsersAnswer)},
     {.name = "ListUserRoles",
      .call = Op([](auto& c, auto& ctx) {
        // Only sort is set, so the target has no q pair.
        UsersApiListUserRolesOpts o{.Sort = "name"};
        return c.UsersApi->ListUserRoles(ctx, "u/1", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/users/u%2F1/roles?sort=name",
      .answer = std::string(kRolesAnswer)},
     {.name = "UpdateOrganizationUserRoles",
      .call = Op([](auto& c, auto& ctx) {
        // Passes an empty vector rather than nullopt, which the expected body shows as
        // "roleIds":[].
        return c.UsersApi->UpdateOrganizationUserRoles(ctx, rolesOf(std::vector<std::string>{}), "u/1");
      }),
      .method = "PUT",
      .target = "/users/u%2F1/roles",
      .body = "{\"roleIds\":[]}\n",
      .answer = std::string(kUserAnswer),
      .scope = Scope::None},
     {.name = "UpdateUserRoles",
      .call = Op([](auto& c, auto& ctx) { return c.UsersApi->UpdateUserRoles(ctx, rolesOf({{"r1"}}), "u/1"); }),
      .method = "PUT",
      .target = "/projects/prj%201/users/u%2F1/roles",
      .body = "{\"roleIds\":[\"r1\"]}\n",
      .answer = std::string(kUserAnswer)}});

}  // namespace skyherd::apiv3::optable
