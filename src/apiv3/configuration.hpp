#pragma once
// The settings of an API client: where requests go, and the headers and HTTP client they use.
#include <map>
#include <memory>
#include <string>

#include "platform/http/http.hpp"

namespace skyherd::apiv3 {

struct Configuration {
  // Prefix of every request URL; an absolute URL such as "https://host:443/api/v3" before use.
  std::string BasePath = "/api/v3";
  // When not empty, sent as the request's Host in place of the URL's host.
  std::string Host;
  std::string Scheme;  // kept, not read
  // Added to every request under the canonical form of the name.
  std::map<std::string, std::string> DefaultHeader;
  std::string UserAgent = "Swagger-Codegen/1.0.0/go";
  // Sends every request; NewAPIClient fills in the process-wide default when it is missing.
  std::shared_ptr<http::Client> HTTPClient;

  // Sets one default header, replacing an entry of the same key.
  void AddDefaultHeader(const std::string& key, std::string value);
};

std::shared_ptr<Configuration> NewConfiguration();

}  // namespace skyherd::apiv3
