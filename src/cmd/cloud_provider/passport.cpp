// The passport file's records and the registration bodies made from them.
#include "cmd/cloud_provider/passport.hpp"

#include <utility>
#include <vector>

#include "apiv3/models_providers.hpp"
#include "cmd/cloud_provider/onboarding.hpp"
#include "pkg/file/record.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/json/parse.hpp"

namespace skyherd::cmd::cloud_provider {

// The passport members of an Azure and of a Google Cloud account; every one must be present
// and not empty.
struct AzurePassport {
  // Each member is filled from the JSON key that RecordOf below pairs with it; the Azure keys are
  // snake_case.
  std::string ClientID, ClientSecret, SubscriptionID, TenantID;
};
struct GcpPassport {
  std::string GcpProject, ServiceAccountName, RoleName, ServiceAccountKey;
};

// The rule keys are the JSON keys of the field table below, so a renamed key must change in both
// tables; every rule is "required", which readPassport applies after decoding.
constexpr validation::FieldRules kAzurePassportRules[] = {{"client_id", "required"},
                                                          {"client_secret", "required"},
                                                          {"subscription_id", "required"},
                                                          {"tenant_id", "required"}};
// The unnamed pointer parameter only selects this overload by record type; its value is never
// read. The field table and the record info are function statics, built once on first call and
// returned by reference.
const apiv3::RecordInfo& RecordOf(const AzurePassport*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&AzurePassport::ClientID>("client_id", "ClientID"),
      file::Field<&AzurePassport::ClientSecret>("client_secret", "ClientSecret"),
      file::Field<&AzurePassport::SubscriptionID>("subscription_id", "SubscriptionID"),
      file::Field<&AzurePassport::TenantID>("tenant_id", "TenantID"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("AzurePassport", fields);
  return info;
}
std::span<const validation::FieldRules> RulesOf(const AzurePassport*) { return kAzurePassportRules; }

// The Google Cloud keys are camelCase, unlike the Azure ones; these rule keys must match the field
// table of the overload below.
constexpr validation::FieldRules kGcpPassportRules[] = {{"gcpProject", "required"},
                                                        {"serviceAccountName", "required"},
                                                        {"roleName", "required"},
                                                        {"serviceAccountKey", "required"}};
const apiv3::RecordInfo& RecordOf(const GcpPassport*) {
  static const apiv3::FieldInfo fields[] = {
      file::Field<&GcpPassport::GcpProject>("gcpProject", "GcpProject"),
      file::Field<&GcpPassport::ServiceAccountName>("serviceAccountName", "ServiceAccountName"),
      file::Field<&GcpPassport::RoleName>("roleName", "RoleName"),
      file::Field<&GcpPassport::ServiceAccountKey>("serviceAccountKey", "ServiceAccountKey"),
  };
  static const apiv3::RecordInfo info = apiv3::RecordOver("GcpPassport", fields);
  return info;
}
std::span<const validation::FieldRules> RulesOf(const GcpPassport*) { return kGcpPassportRules; }

namespace {

// A passport record decoded and checked.
template <class T>
errors::Error readPassport(std::string_view text, T& record) {
  // Decoding can fail with or without setting err, and without it the generic message is returned.
  // A decode that reports success may still leave err set, which is returned before validation
  // runs the required rules, so an empty member such as "tenant_id": "" only fails at Validate.
  errors::Error err;
  if (!apiv3::decodeWith(text, apiv3::CodecFor<T>::get(), &record, err))
    return err ? err : errors::New("invalid passport JSON");
  if (err) return err;
  return validation::Validate(record);
}

// The AWS passport is read as plain JSON, not through a record. All missing keys are gathered
// before failing, so {"roleArn": "x"} reports externalID and an object with neither reports both.
// Each key must then hold a string. The find in the loop cannot return null, because the missing
// check has already passed.
errors::Error awsBody(std::string_view text, value::Value& body) {
  value::Value doc;
  if (auto err = json::parse(text, doc)) return err;
  if (!doc.isMap()) return errors::New("the passport file does not hold a JSON object");
  std::vector<std::string> missing;
  for (const char* key : {"externalID", "roleArn"})
    if (!doc.find(key)) missing.push_back(key);
  if (!missing.empty()) return fmt::Errorf("passport file misses required key(s) %v", missing);
  apiv3::RegisterAws aws;
  for (auto [key, target] : {std::pair{"externalID", &aws.ExternalId}, std::pair{"roleArn", &aws.RoleArn}}) {
    const value::Value* v = doc.find(key);
    if (!v->isString()) return fmt::Errorf("the passport key %q must hold a text", key);
    *target = v->asString();
  }
  body = ToValue(aws);
  return {};
}

}  // namespace

// Dispatches on the exact provider text. Azure and Google Cloud members are copied into their
// registration records, with the Google service account key sent as Credentials. Any other name
// returns CheckProvider's result and leaves body as it was.
errors::Error PassportBody(std::string_view provider, std::string_view passport, value::Value& body) {
  if (provider == "aws") return awsBody(passport, body);
  if (provider == "azure") {
    AzurePassport p;
    if (auto err = readPassport(passport, p)) return err;
    body = ToValue(apiv3::RegisterAzure{.ClientId = p.ClientID,
                                        .ClientSecret = p.ClientSecret,
                                        .SubscriptionId = p.SubscriptionID,
                                        .TenantId = p.TenantID});
    return {};
  }
  if (provider == "gcp") {
    GcpPassport p;
    if (auto err = readPassport(passport, p)) return err;
    body = ToValue(apiv3::RegisterGcp{.Credentials = p.ServiceAccountKey,
                                      .GcpProjectId = p.GcpProject,
                                      .Role = p.RoleName,
                                      .ServiceAccount = p.ServiceAccountName});
    return {};
  }
  return CheckProvider(provider);
}

}  // namespace skyherd::cmd::cloud_provider
