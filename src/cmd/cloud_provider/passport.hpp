#pragma once
// The passport file that the setup script leaves for `cloud-provider connect`: its text turned
// into the registration body of the account's provider.
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::cloud_provider {

// The registration body of `provider` ("aws", "azure" or "gcp") read from passport text.
errors::Error PassportBody(std::string_view provider, std::string_view passport, value::Value& body);

}  // namespace skyherd::cmd::cloud_provider
