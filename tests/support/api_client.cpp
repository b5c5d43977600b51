/*
 * Builds an apiv3 client that reaches the fake service over libcurl, with the test CA trusted
 * first.
 */
#include "support/api_client.hpp"

#include "platform/http/curl_transport.hpp"

namespace skyherd::testing {

std::shared_ptr<apiv3::APIClient> NewFakeServiceClient(const fake::Service& svc) {
  fake::TrustTestCA();
  auto cfg = apiv3::NewConfiguration();
  cfg->BasePath = svc.BaseURL() + "/api/v3";
  cfg->HTTPClient = std::make_shared<http::Client>(std::make_shared<http::CurlTransport>());
  return apiv3::NewAPIClient(cfg);
}

}  // namespace skyherd::testing
