/*
 * Runs each OrganizationsApi operation through the operation table with Scope::None, checking the
 * target with no project prefix, the JSON body sent and what is kept of each answer. The
 * identity-provider rows contrast a body with filled connection options against one with none,
 * which sends brokerConnOptions as null. The update row fills a SAML record with defaults to show
 * its empty strings. The option rows show unset query members dropped and empty ones kept, and the
 * settings rows show answer members the model does not hold reading back as an empty record.
 */
#include "apiv3/organizations_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// The provider answer serves every call returning IdentityProviderDetailResponse, and the settings
// answer serves both settings calls, whose kept fragment shows that theme is not read back.
constexpr std::string_view kIdpAnswer = R"({"data":{"id":"decoded","strategy":"oidc"}})";
constexpr std::string_view kSettingsAnswer = R"({"data":{"theme":"decoded"}})";

// The OIDC connection options sit two pointers deep. The empty client secret is still sent as
// "clientSecret":"", while the unset SAML member is left out.
apiv3::CreateIdentityProvider oidcProvider() {
  apiv3::CreateIdentityProvider body;
  body.Strategy = "oidc";
  // BrokerConnOptions must be allocated before its Oidc member can be set through it.
  body.BrokerConnOptions = std::make_shared<BrokerConnOptions>();
  body.BrokerConnOptions->Oidc = std::make_shared<OidcConnOptions>(
      OidcConnOptions{.ClientId = "id", .ClientSecret = "", .DiscoveryUrl = "https://idp/x"});
  return body;
}

}  // namespace

// The organization's operations: none names a project, so all run without one. Ids that
// hold "/" stay one path segment.
INSTANTIATE_OPERATIONS(
    Organizations,
    {{.name = "CreateDomain",
      .call = Op([](auto& c, auto& ctx) {
        // The domain name goes out as the body's only member.
        return c.OrganizationsApi->CreateDomain(ctx, apiv3::CreateDomain{.DomainName = "a.example"});
      }),
      .method = "POST",
      .target = "/domains",
      .body = "{\"domainName\":\"a.example\"}\n",
      .answer = R"({"data":{"challenge":"c","domainId":"decoded","organizationId":"o"}})",
      .scope = Scope::None},
     {.name = "CreateIdentityProvider",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->CreateIdentityProvider(ctx, oidcProvider()); }),
      .method = "POST",
      .target = "/identity-providers",
      .body = "{\"brokerConnOptions\":{\"oidc\":{\"clientId\":\"id\",\"clientSecret\":\"\","
              "\"discoveryUrl\":\"https://idp/x\"}},\"strategy\":\"oidc\"}\n",
      .answer = std::string(kIdpAnswer),
      .scope = Scope::None},
     {.name = "CreateIdentityProviderWithoutOptionsSendsNull",
      .call = Op([](auto& c, auto& ctx) {
        // In an all-default provider body, the unset connection options go out as null and the
        // strategy as an empty string.
        return c.OrganizationsApi->CreateIdentityProvider(ctx, apiv3::CreateIdentityProvider{});
      }),
      .method = "POST",
      .target = "/identity-providers",
      .body = "{\"brokerConnOptions\":null,\"strategy\":\"\"}\n",
      .answer = std::string(kIdpAnswer),
      .scope = Scope::None},
     {.name = "DeleteDomain",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->DeleteDomain(ctx, "d/1"); }),
      .method = "DELETE",
      .target = "/domains/d%2F1",
      .scope = Scope::None},
     {.name = "DeleteIdentityProvider",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->DeleteIdentityProvider(ctx, "i/1"); }),
      .method = "DELETE",
      .target = "/identity-providers/i%2F1",
      .scope = Scope::None},
     {.name = "GetAuthenticationPolicies",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetAuthenticationPolicies(ctx); }),
      .method = "GET",
      .target = "/policies/authentication",
      .answer = R"({"data":{"accessKey":{"maxExpirationPeriod":90,"quota":{"machineUser":5}},)"
                R"("maxMachineUserQuota":10}})",
      .scope = Scope::None,
      .kept = R"({"data":{"accessKey":{"maxExpirationPeriod":90,"quota":{"machineUser":5}},)"
              R"("maxMachineUserQuota":10}})"},
     {.name = "GetDomain",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetDomain(ctx, "d/1"); }),
      .method = "GET",
      .target = "/domains/d%2F1",
      .answer = R"({"data":{"domainId":"decoded","domainName":"a.example","validated":true}})",
      .scope = Scope::None},
     {.name = "GetDomains",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetDomains(ctx); }),
      .method = "GET",
      .target = "/domains",
      .answer = R"({"data":[{"domainId":"decoded","createdAt":{"seconds":1,"nanos":2}}]})",
      .scope = Scope::None},
     {.name = "GetIdentityProvider",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetIdentityProvider(ctx, "i/1"); }),
      .method = "GET",
      .target = "/identity-providers/i%2F1",
      .answer = std::string(kIdpAnswer),
      .scope = Scope::None},
     {.name = "GetIdentityProviders",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetIdentityProviders(ctx); }),
      .method = "GET",
      .target = "/identity-providers",
      .answer = R"({"data":[{"id":"i1","brokerConfigInfo":{"oidc":{"callbackUrl":"decoded"}}}]})",
      .scope = Scope::None},
     {.name = "GetIdentityProvidersZeroConfig",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetIdentityProvidersZeroConfig(ctx); }),
      .method = "GET",
      .target = "/identity-provider-zero-config",
      .answer = R"({"data":{"acsUrl":"a","audienceUri":"u","idpId":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetOrganizationNews",
      .call = Op([](auto& c, auto& ctx) {
        // Only Q is set, so the query has no sort term, and the space goes out as %20.
        OrganizationsApiGetOrganizationNewsOpts o{.Q = "a b"};
        return c.OrganizationsApi->GetOrganizationNews(ctx, &o);
      }),
      .method = "GET",
      .target = "/news?q=a%20b",
      .answer = R"({"data":[{"createdAt":null,"title":"decoded","url":"https://x"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationNewsWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetOrganizationNews(ctx, nullptr); }),
      .method = "GET",
      .target = "/news",
      .answer = R"({"data":[{"title":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationNotifications",
      .call = Op([](auto& c, auto& ctx) {
        // An empty Q is still sent as q=, followed by sort=title.
        OrganizationsApiGetOrganizationNotificationsOpts o{.Q = "", .Sort = "title"};
        return c.OrganizationsApi->GetOrganizationNotifications(ctx, &o);
      }),
      .method = "GET",
      .target = "/notifications?q=&sort=title",
      .answer = R"({"data":[{"accountNotificationId":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationSettings",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->GetOrganizationSettings(ctx); }),
      .method = "GET",
      .target = "/settings",
      .answer = std::string(kSettingsAnswer),
      .scope = Scope::None,
      .kept = R"({"data":{}})"},
     {.name = "GetOrganizations",
      .call = Op([](auto& c, auto& ctx) {
        // Only Sort is set, so the target gains ?sort=name and no q.
        OrganizationsApiGetOrganizationsOpts o{.Sort = "name"};
        return c.OrganizationsApi->GetOrganizations(ctx, &o);
      }),
      .method = "GET",
      .target = "/organizations?sort=name",
      .answer = R"({"data":[{"organizationId":"decoded"}]})",
      .scope = Scope::None},
     {.name = "UpdateIdentityProvider",
      .call = Op([](auto& c, auto& ctx) {
        // Saml is allocated but left at its defaults, so its four strings serialize empty and the
        // unset OIDC member is left out.
        apiv3::UpdateIdentityProvider body;
        body.Strategy = "samlp";
        body.BrokerConnOptions = std::make_shared<BrokerConnOptions>();
        body.BrokerConnOptions->Saml = std::make_shared<SamlConnOptions>();
        return c.OrganizationsApi->UpdateIdentityProvider(ctx, body, "i/1");
      }),
      .method = "PUT",
      .target = "/identity-providers/i%2F1",
      .body = "{\"brokerConnOptions\":{\"saml\":{\"protocolBinding\":\"\",\"signInEndpoint\":\"\","
              "\"signatureAlgorithm\":\"\",\"signingCert\":\"\"}},\"strategy\":\"samlp\"}\n",
      .answer = std::string(kIdpAnswer),
      .scope = Scope::None},
     {.name = "UpdateLeaveOrganization",
      .call = Op([](auto& c, auto& ctx) {
        // The organization to leave travels in the body, and no answer is served for this call.
        return c.OrganizationsApi->UpdateLeaveOrganization(ctx, OrganizationId{.OrganizationId = "o1"});
      }),
      .method = "PUT",
      .target = "/leave-organization",
      .body = "{\"organizationId\":\"o1\"}\n",
      .scope = Scope::None},
     {.name = "UpdateOrganization",
      .call = Op([](auto& c, auto& ctx) {
        return c.OrganizationsApi->UpdateOrganization(ctx, apiv3::UpdateOrganization{.OrganizationName = "New <name>"});
      }),
      .method = "PUT",
      .target = "/organization",
      .body = "{\"organizationName\":\"New \\u003cname\\u003e\"}\n",
      .scope = Scope::None},
     {.name = "UpdateOrganizationSettings",
      .call = Op([](auto& c, auto& ctx) {
        // A default AccountSettings serializes as {} with no members, and the answer's theme is
        // again not kept.
        return c.OrganizationsApi->UpdateOrganizationSettings(ctx, AccountSettings{});
      }),
      .method = "PUT",
      .target = "/settings",
      .body = "{}\n",
      .answer = std::string(kSettingsAnswer),
      .scope = Scope::None,
      .kept = R"({"data":{}})"},
     {.name = "ValidateDomain",
      .call = Op([](auto& c, auto& ctx) { return c.OrganizationsApi->ValidateDomain(ctx, "d/1"); }),
      .method = "POST",
      .target = "/domains/d%2F1/validate",
      .answer = R"({"data":{"domainId":"decoded","organizationId":"o","success":true}})",
      .scope = Scope::None}});

}  // namespace skyherd::apiv3::optable
