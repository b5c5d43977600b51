/*
 * Checks the migration credential calls against the operation table, and every target expects the
 * project as prj%201. Default-constructed bodies show that an unset name still goes out as an
 * empty string. The list rows show that options are sent only when set.
 */
#include "apiv3/migration_credentials_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Used only by the create row; read and list have their own answers.
constexpr std::string_view kCredentialAnswer =
    R"({"data":{"createdAt":{"nanos":0,"seconds":1},"credential":"decoded","name":"c"}})";

}  // namespace

// A credential is named by its name, which stays one path segment whatever it holds.
INSTANTIATE_OPERATIONS(
    MigrationCredentials,
    {{.name = "CreateMigrationCredentialWithoutName",
      .call = Op([](auto& c, auto& ctx) {
        return c.MigrationCredentialsApi->CreateMigrationCredential(ctx, apiv3::CreateMigrationCredential{});
      }),
      .method = "POST",
      .target = "/projects/prj%201/migration-credentials",
      .body = "{\"name\":\"\"}\n",
      .answer = std::string(kCredentialAnswer)},
     {.name = "DeleteMigrationCredential",
      .call = Op([](auto& c, auto& ctx) {
        // The name a/b?c%d e checks escaping: the slash, question mark, percent sign and space
        // become %2F, %3F, %25 and %20.
        return c.MigrationCredentialsApi->DeleteMigrationCredential(ctx, "a/b?c%d e");
      }),
      .method = "DELETE",
      .target = "/projects/prj%201/migration-credentials/a%2Fb%3Fc%25d%20e"},
     {.name = "GetMigrationCredential",
      .call = Op([](auto& c, auto& ctx) {
        return c.MigrationCredentialsApi->GetMigrationCredential(ctx, "a/b?c%d e");
      }),
      .method = "GET",
      .target = "/projects/prj%201/migration-credentials/a%2Fb%3Fc%25d%20e",
      .answer = R"({"data":{"fingerprint":"decoded","name":"c","status":"active"}})"},
     {.name = "ListMigrationCredentials",
      .call = Op([](auto& c, auto& ctx) {
        // Only Limit is set, so only limit appears in the query. With null options, as in the next
        // row, no query is sent.
        MigrationCredentialsApiListMigrationCredentialsOpts o{.Limit = "5"};
        return c.MigrationCredentialsApi->ListMigrationCredentials(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/migration-credentials?limit=5",
      .answer = R"({"data":[{"name":"decoded"}],"paging":{"totalItems":1}})"},
     {.name = "ListMigrationCredentialsWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.MigrationCredentialsApi->ListMigrationCredentials(ctx, nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/migration-credentials",
      .answer = R"({"data":[{"name":"decoded"}]})"},
     {.name = "ValidateCredentialNameWithoutName",
      .call = Op([](auto& c, auto& ctx) {
        // An empty body still sends credentialName as an empty string; the kept value here is the
        // same as the answer.
        return c.MigrationCredentialsApi->ValidateCredentialName(ctx, UtilsValidatecredentialnameBody{});
      }),
      .method = "POST",
      .target = "/projects/prj%201/utils/validate-credential-name",
      .body = "{\"credentialName\":\"\"}\n",
      .answer = R"({"data":{"credentialNameValid":false}})",
      .kept = R"({"data":{"credentialNameValid":false}})"}});

}  // namespace skyherd::apiv3::optable
