// The YAML writer: a value read from JSON, and the same value under keys that meet after their
// JSON form, write as the former block emitter wrote their JSON text read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/parse.hpp"
#include "platform/yaml/emitter.hpp"
#include "platform/yaml/reference_emitter_test.hpp"

namespace {

void compare(const skyherd::value::Value& v) {
  std::string error;
  const std::string want = skyherd::yaml::reference::viaJSON(v, error);
  skyherd::yaml::Writer check = skyherd::yaml::Writer::Checker();
  skyherd::value::WriteTo(check, v);
  if (check.failure() != error) std::abort();
  if (error.empty() && skyherd::yaml::Emit(v) != want) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skyherd::value::Members;
  using skyherd::value::Value;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Value v;
  if (skyherd::json::parse(text, v)) return 0;
  compare(v);
  // The raw bytes as names: invalid UTF-8 and repeated names go through the writer as they are.
  compare(Value(Members{{std::string(text.substr(0, size / 2)), v},
                        {std::string(text.substr(size / 2)), Value(1.0)},
                        {std::string(text.substr(0, size / 2)), Value("again")}}));
  return 0;
}
