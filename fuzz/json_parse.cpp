// The JSON reader: any bytes give a value or an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json/parse.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skyherd::value::Value v;
  (void)skyherd::json::parse(std::string_view(reinterpret_cast<const char*>(data), size), v);
  return 0;
}
