// The YAML reader of configuration files: any bytes give JSON text or an error, within the
// depth, value and alias limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pkg/file/yaml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string json;
  (void)skyherd::file::YAMLToJSON(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, json);
  return 0;
}
