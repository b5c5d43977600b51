// The model decoder: any bytes decode into a model (with the generic "any" values inside) or
// give an error, and a decoded model encodes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apiv3/models.hpp"
#include "apiv3/runtime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  skyherd::apiv3::Clusters clusters;
  if (!skyherd::apiv3::Decode(text, clusters)) {
    std::string out;
    (void)skyherd::apiv3::Encode(clusters, {}, out);
  }
  skyherd::value::Value any;
  (void)skyherd::apiv3::Decode(text, any);
  return 0;
}
