#include "cmd/config/config.hpp"
#include "pkg/config/config.hpp"

namespace skyherd::config {

errors::Error promptForKeyValue(std::string& key, std::string* value) {
  if (!key.empty() && !IsValidKey(key)) return InvalidKeyErr();
  if (key.empty() || (value && value->empty()))
    return errors::New("the configuration key and value must be given");
  return {};
}

}  // namespace skyherd::config
