#pragma once
#include <memory>

#include "apiv3/client.hpp"
#include "fake/fake_service.hpp"

namespace skyherd::testing {

// An API client over libcurl whose base path is the fake service's "/api/v3", with the test CA
// trusted (SSL_CERT_FILE is set for the process).
std::shared_ptr<apiv3::APIClient> NewFakeServiceClient(const fake::Service& svc);

}  // namespace skyherd::testing
