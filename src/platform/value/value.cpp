#include "platform/value/value.hpp"

#include <algorithm>

namespace skyherd::value {

const Value* Value::find(std::string_view name) const {
  if (!isMap()) return nullptr;
  for (const auto& [k, v] : asMap())
    if (k == name) return &v;
  return nullptr;
}

std::vector<const Members::value_type*> sortedMembers(const Members& members) {
  std::vector<const Members::value_type*> sorted;
  sorted.reserve(members.size());
  for (const auto& m : members) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  return sorted;
}

}  // namespace skyherd::value
