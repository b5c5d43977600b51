/*
 * Stores default headers by key and creates configurations held by shared pointer.
 */
#include "apiv3/configuration.hpp"

namespace skyherd::apiv3 {

void Configuration::AddDefaultHeader(const std::string& key, std::string value) {
  DefaultHeader[key] = std::move(value);
}

std::shared_ptr<Configuration> NewConfiguration() { return std::make_shared<Configuration>(); }

}  // namespace skyherd::apiv3
