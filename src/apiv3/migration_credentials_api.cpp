/*
 * Turns the migration credential calls into Operations for the shared APIClient. Create and name
 * validation POST their body, read and delete address one credential by name in the path, and list
 * adds optional paging values. Name validation lives under the project's utils path rather than
 * under migration-credentials.
 */
#include "apiv3/migration_credentials_api.hpp"

namespace skyherd::apiv3 {
namespace {

constexpr std::string_view kCredentials = "/projects/{projectId}/migration-credentials";
// The credential name fills one path segment; the tests expect slashes and question marks in it to
// be escaped.
constexpr std::string_view kCredential = "/projects/{projectId}/migration-credentials/{credentialName}";

}  // namespace

Result<CreateMigrationCredentialResponse> MigrationCredentialsApiService::CreateMigrationCredential(
    const RequestContext& ctx, apiv3::CreateMigrationCredential body) {
  return client_.Call<CreateMigrationCredentialResponse>(ctx, {.method = "POST", .path = kCredentials, .hasBody = true},
                                                         &body);
}

Result<void> MigrationCredentialsApiService::DeleteMigrationCredential(const RequestContext& ctx,
                                                                       const std::string& credentialName) {
  // Call<void> reads no answer model, so a delete yields only the outcome of the call.
  return client_.Call<void>(
      ctx, {.method = "DELETE", .path = kCredential, .pathParams = {{"credentialName", credentialName}}});
}

Result<MigrationCredentialResponse> MigrationCredentialsApiService::GetMigrationCredential(
    const RequestContext& ctx, const std::string& credentialName) {
  return client_.Call<MigrationCredentialResponse>(
      ctx, {.method = "GET", .path = kCredential, .pathParams = {{"credentialName", credentialName}}});
}

Result<MigrationCredentials> MigrationCredentialsApiService::ListMigrationCredentials(
    const RequestContext& ctx, const MigrationCredentialsApiListMigrationCredentialsOpts* opts) {
  Operation op{.method = "GET", .path = kCredentials};
  // Limit and offset are strings and go out as given; a null opts sends neither.
  if (opts) {
    op.query.Opt("limit", opts->Limit);
    op.query.Opt("offset", opts->Offset);
  }
  return client_.Call<MigrationCredentials>(ctx, op);
}

Result<UtilsValidateCredentialName> MigrationCredentialsApiService::ValidateCredentialName(
    const RequestContext& ctx, UtilsValidatecredentialnameBody body) {
  return client_.Call<UtilsValidateCredentialName>(
      ctx, {.method = "POST", .path = "/projects/{projectId}/utils/validate-credential-name", .hasBody = true}, &body);
}

}  // namespace skyherd::apiv3
