#include "cmd/cloud_provider/common.hpp"

namespace skyherd::cloud_provider {

// The SHA-256 digest of every published cloud script, keyed "<provider>/<name>". A script is
// published from scripts/cloud/<provider>/<name> of this source tree; a test keeps this table
// and those files in step.
std::map<std::string, std::string, std::less<>> PublishedScriptDigests() {
  return {};
}

}  // namespace skyherd::cloud_provider
