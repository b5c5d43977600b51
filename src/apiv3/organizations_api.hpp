/*
 * An abstract interface over the organization operations, and a service that implements it over an
 * APIClient held by reference. The three list calls take an options struct of q and sort strings,
 * passed by pointer and allowed to be null. Request bodies are taken by value, and ids are taken
 * as strings bound into the path.
 */
#pragma once
// The caller's organization: its domains, identity providers, authentication policies,
// settings, news and notifications; renaming and leaving it; and the organizations the user
// belongs to. No operation here names a project.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_identity.hpp"
#include "apiv3/models_organizations.hpp"

namespace skyherd::apiv3 {

// Search and sort terms for GET /news. An unset member sends no key, while one set to an empty
// string still sends it, as q= in the notification test.
struct OrganizationsApiGetOrganizationNewsOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

// Has the same q and sort members as the news options but is a separate type, so one cannot be
// passed where the other is expected.
struct OrganizationsApiGetOrganizationNotificationsOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

// q and sort for GET /organizations. The tests set only Sort, giving ?sort=name.
struct OrganizationsApiGetOrganizationsOpts {
  std::optional<std::string> Q{};     // query "q"
  std::optional<std::string> Sort{};  // query "sort"
};

// Every method is pure virtual, so an implementation must supply all of them.
class OrganizationsApi {
 public:
  // Virtual so that a service can be destroyed through an OrganizationsApi pointer.
  virtual ~OrganizationsApi() = default;
  // POST /domains
  virtual Result<CreateDomainResponse> CreateDomain(const RequestContext& ctx, apiv3::CreateDomain body) = 0;
  // POST /identity-providers
  virtual Result<IdentityProviderDetailResponse> CreateIdentityProvider(const RequestContext& ctx,
                                                                        apiv3::CreateIdentityProvider body) = 0;
  // DELETE /domains/{domainId}
  virtual Result<void> DeleteDomain(const RequestContext& ctx, const std::string& domainId) = 0;
  // DELETE /identity-providers/{idpId}
  virtual Result<void> DeleteIdentityProvider(const RequestContext& ctx, const std::string& idpId) = 0;
  // GET /policies/authentication
  virtual Result<AuthenticationPoliciesResponse> GetAuthenticationPolicies(const RequestContext& ctx) = 0;
  // GET /domains/{domainId}
  virtual Result<DomainDetailResponse> GetDomain(const RequestContext& ctx, const std::string& domainId) = 0;
  // GET /domains
  virtual Result<Domains> GetDomains(const RequestContext& ctx) = 0;
  // GET /identity-providers/{idpId}
  virtual Result<IdentityProviderDetailResponse> GetIdentityProvider(const RequestContext& ctx,
                                                                     const std::string& idpId) = 0;
  // GET /identity-providers
  virtual Result<IdentityProviders> GetIdentityProviders(const RequestContext& ctx) = 0;
  // GET /identity-provider-zero-config
  virtual Result<IdentityProvider0ConfigResponse> GetIdentityProvidersZeroConfig(const RequestContext& ctx) = 0;
  // GET /news; opts may be null.
  virtual Result<AccountNewsResponse> GetOrganizationNews(const RequestContext& ctx,
                                                          const OrganizationsApiGetOrganizationNewsOpts* opts) = 0;
  // GET /notifications; opts may be null.
  virtual Result<AccountNotifications> GetOrganizationNotifications(
      const RequestContext& ctx, const OrganizationsApiGetOrganizationNotificationsOpts* opts) = 0;
  // GET /settings
  virtual Result<AccountSettingsResponse> GetOrganizationSettings(const RequestContext& ctx) = 0;
  // GET /organizations; opts may be null.
  virtual Result<Organizations> GetOrganizations(const RequestContext& ctx,
                                                 const OrganizationsApiGetOrganizationsOpts* opts) = 0;
  // PUT /identity-providers/{idpId}
  virtual Result<IdentityProviderDetailResponse> UpdateIdentityProvider(const RequestContext& ctx,
                                                                        apiv3::UpdateIdentityProvider body,
                                                                        const std::string& idpId) = 0;
  // PUT /leave-organization
  virtual Result<Empty> UpdateLeaveOrganization(const RequestContext& ctx, OrganizationId body) = 0;
  // PUT /organization
  virtual Result<void> UpdateOrganization(const RequestContext& ctx, apiv3::UpdateOrganization body) = 0;
  // PUT /settings
  virtual Result<AccountSettingsResponse> UpdateOrganizationSettings(const RequestContext& ctx,
                                                                     AccountSettings body) = 0;
  // POST /domains/{domainId}/validate, without a body
  virtual Result<ValidateDomainResponse> ValidateDomain(const RequestContext& ctx, const std::string& domainId) = 0;
};

// Implements each operation by sending one request through client_, and keeps no other state
// between calls.
class OrganizationsApiService : public OrganizationsApi {
 public:
  // Stores only a reference, so the APIClient must outlive this service, and one client can back
  // several services.
  explicit OrganizationsApiService(const APIClient& client) : client_(client) {}
  Result<CreateDomainResponse> CreateDomain(const RequestContext& ctx, apiv3::CreateDomain body) override;
  Result<IdentityProviderDetailResponse> CreateIdentityProvider(const RequestContext& ctx,
                                                                apiv3::CreateIdentityProvider body) override;
  Result<void> DeleteDomain(const RequestContext& ctx, const std::string& domainId) override;
  Result<void> DeleteIdentityProvider(const RequestContext& ctx, const std::string& idpId) override;
  Result<AuthenticationPoliciesResponse> GetAuthenticationPolicies(const RequestContext& ctx) override;
  Result<DomainDetailResponse> GetDomain(const RequestContext& ctx, const std::string& domainId) override;
  Result<Domains> GetDomains(const RequestContext& ctx) override;
  Result<IdentityProviderDetailResponse> GetIdentityProvider(const RequestContext& ctx,
                                                             const std::string& idpId) override;
  Result<IdentityProviders> GetIdentityProviders(const RequestContext& ctx) override;
  Result<IdentityProvider0ConfigResponse> GetIdentityProvidersZeroConfig(const RequestContext& ctx) override;
  Result<AccountNewsResponse> GetOrganizationNews(const RequestContext& ctx,
                                                  const OrganizationsApiGetOrganizationNewsOpts* opts) override;
  Result<AccountNotifications> GetOrganizationNotifications(
      const RequestContext& ctx, const OrganizationsApiGetOrganizationNotificationsOpts* opts) override;
  Result<AccountSettingsResponse> GetOrganizationSettings(const RequestContext& ctx) override;
  Result<Organizations> GetOrganizations(const RequestContext& ctx,
                                         const OrganizationsApiGetOrganizationsOpts* opts) override;
  // The body comes first and the path id last, unlike the other methods that take an id, which
  // take only the id.
  Result<IdentityProviderDetailResponse> UpdateIdentityProvider(const RequestContext& ctx,
                                                                apiv3::UpdateIdentityProvider body,
                                                                const std::string& idpId) override;
  // Leaving the organization names it in the body rather than the path, and yields an Empty model
  // instead of void.
  Result<Empty> UpdateLeaveOrganization(const RequestContext& ctx, OrganizationId body) override;
  Result<void> UpdateOrganization(const RequestContext& ctx, apiv3::UpdateOrganization body) override;
  Result<AccountSettingsResponse> UpdateOrganizationSettings(const RequestContext& ctx, AccountSettings body) override;
  // Takes only the id, and the validate request sends no body.
  Result<ValidateDomainResponse> ValidateDomain(const RequestContext& ctx, const std::string& domainId) override;

 private:
  // Not owned; every call on this service goes through this one client.
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
