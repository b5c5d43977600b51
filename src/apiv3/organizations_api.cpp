/*
 * Builds an Operation for each organization-level operation and passes it to the held client's
 * Call, typed by the answer model. No path carries {projectId}, so none of these requests needs a
 * project from the context. Calls on one domain or identity provider bind their id through
 * onDomain or onIdentityProvider. The three list calls with options take their query from
 * WithOptions, and leaving the organization goes through CallForEmpty instead of Call.
 */
#include "apiv3/organizations_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {
namespace {

// Path templates for a single domain and a single identity provider. The tests show the id encoded
// into one segment, so "d/1" becomes d%2F1.
constexpr std::string_view kDomain = "/domains/{domainId}";
constexpr std::string_view kIdentityProvider = "/identity-providers/{idpId}";

// The path is taken as well as the id so that ValidateDomain can reuse this with its longer
// /validate path. No body is marked.
Operation onDomain(std::string_view method, std::string_view path, const std::string& domainId) {
  return {.method = method, .path = path, .pathParams = {{"domainId", domainId}}};
}

// Uses the single-provider path every time, so only the method varies. The operation returned has
// no body until a caller sets hasBody.
Operation onIdentityProvider(std::string_view method, const std::string& idpId) {
  return {.method = method, .path = kIdentityProvider, .pathParams = {{"idpId", idpId}}};
}

}  // namespace

Result<CreateDomainResponse> OrganizationsApiService::CreateDomain(const RequestContext& ctx,
                                                                   apiv3::CreateDomain body) {
  // The body is taken by value and sent by address, and hasBody has it serialized, as
  // {"domainName":...} in the tests.
  return client_.Call<CreateDomainResponse>(ctx, {.method = "POST", .path = "/domains", .hasBody = true}, &body);
}

Result<IdentityProviderDetailResponse> OrganizationsApiService::CreateIdentityProvider(
    const RequestContext& ctx, apiv3::CreateIdentityProvider body) {
  return client_.Call<IdentityProviderDetailResponse>(
      ctx, {.method = "POST", .path = "/identity-providers", .hasBody = true}, &body);
}

Result<void> OrganizationsApiService::DeleteDomain(const RequestContext& ctx, const std::string& domainId) {
  return client_.Call<void>(ctx, onDomain("DELETE", kDomain, domainId));
}

Result<void> OrganizationsApiService::DeleteIdentityProvider(const RequestContext& ctx, const std::string& idpId) {
  return client_.Call<void>(ctx, onIdentityProvider("DELETE", idpId));
}

Result<AuthenticationPoliciesResponse> OrganizationsApiService::GetAuthenticationPolicies(const RequestContext& ctx) {
  return client_.Call<AuthenticationPoliciesResponse>(ctx, {.method = "GET", .path = "/policies/authentication"});
}

Result<DomainDetailResponse> OrganizationsApiService::GetDomain(const RequestContext& ctx,
                                                                const std::string& domainId) {
  return client_.Call<DomainDetailResponse>(ctx, onDomain("GET", kDomain, domainId));
}

Result<Domains> OrganizationsApiService::GetDomains(const RequestContext& ctx) {
  return client_.Call<Domains>(ctx, {.method = "GET", .path = "/domains"});
}

Result<IdentityProviderDetailResponse> OrganizationsApiService::GetIdentityProvider(const RequestContext& ctx,
                                                                                    const std::string& idpId) {
  return client_.Call<IdentityProviderDetailResponse>(ctx, onIdentityProvider("GET", idpId));
}

Result<IdentityProviders> OrganizationsApiService::GetIdentityProviders(const RequestContext& ctx) {
  return client_.Call<IdentityProviders>(ctx, {.method = "GET", .path = "/identity-providers"});
}

Result<IdentityProvider0ConfigResponse> OrganizationsApiService::GetIdentityProvidersZeroConfig(
    const RequestContext& ctx) {
  return client_.Call<IdentityProvider0ConfigResponse>(ctx,
                                                       {.method = "GET", .path = "/identity-provider-zero-config"});
}

Result<AccountNewsResponse> OrganizationsApiService::GetOrganizationNews(
    const RequestContext& ctx, const OrganizationsApiGetOrganizationNewsOpts* opts) {
  // WithOptions adds the query terms from opts. The tests show null opts leaving /news bare and Q
  // "a b" sent as q=a%20b.
  return client_.Call<AccountNewsResponse>(ctx, WithOptions({.method = "GET", .path = "/news"}, opts));
}

Result<AccountNotifications> OrganizationsApiService::GetOrganizationNotifications(
    const RequestContext& ctx, const OrganizationsApiGetOrganizationNotificationsOpts* opts) {
  return client_.Call<AccountNotifications>(ctx, WithOptions({.method = "GET", .path = "/notifications"}, opts));
}

Result<AccountSettingsResponse> OrganizationsApiService::GetOrganizationSettings(const RequestContext& ctx) {
  return client_.Call<AccountSettingsResponse>(ctx, {.method = "GET", .path = "/settings"});
}

Result<Organizations> OrganizationsApiService::GetOrganizations(const RequestContext& ctx,
                                                                const OrganizationsApiGetOrganizationsOpts* opts) {
  return client_.Call<Organizations>(ctx, WithOptions({.method = "GET", .path = "/organizations"}, opts));
}

Result<IdentityProviderDetailResponse> OrganizationsApiService::UpdateIdentityProvider(
    const RequestContext& ctx, apiv3::UpdateIdentityProvider body, const std::string& idpId) {
  // The helper builds an operation with no body, so hasBody is set here before the body is passed
  // to Call.
  Operation op = onIdentityProvider("PUT", idpId);
  op.hasBody = true;
  return client_.Call<IdentityProviderDetailResponse>(ctx, op, &body);
}

Result<Empty> OrganizationsApiService::UpdateLeaveOrganization(const RequestContext& ctx, OrganizationId body) {
  // Goes through CallForEmpty rather than Call and returns an Empty model. The tests serve no
  // answer body for this call.
  return CallForEmpty(client_, ctx, {.method = "PUT", .path = "/leave-organization", .hasBody = true}, &body);
}

Result<void> OrganizationsApiService::UpdateOrganization(const RequestContext& ctx, apiv3::UpdateOrganization body) {
  return client_.Call<void>(ctx, {.method = "PUT", .path = "/organization", .hasBody = true}, &body);
}

Result<AccountSettingsResponse> OrganizationsApiService::UpdateOrganizationSettings(const RequestContext& ctx,
                                                                                    AccountSettings body) {
  return client_.Call<AccountSettingsResponse>(ctx, {.method = "PUT", .path = "/settings", .hasBody = true}, &body);
}

Result<ValidateDomainResponse> OrganizationsApiService::ValidateDomain(const RequestContext& ctx,
                                                                       const std::string& domainId) {
  // A POST with no body: the domain id is sent only in the path.
  return client_.Call<ValidateDomainResponse>(ctx, onDomain("POST", "/domains/{domainId}/validate", domainId));
}

}  // namespace skyherd::apiv3
