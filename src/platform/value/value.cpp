#include "platform/value/value.hpp"

namespace skyherd::value {

const Value* Value::find(std::string_view name) const {
  if (!isMap()) return nullptr;
  for (const auto& [k, v] : asMap())
    if (k == name) return &v;
  return nullptr;
}

}  // namespace skyherd::value
