#include "platform/value/value.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace skyherd::value {

const Value* Value::find(std::string_view name) const {
  if (!isMap()) return nullptr;
  for (const auto& [k, v] : asMap())
    if (k == name) return &v;
  return nullptr;
}

void dropDuplicateNames(Members& ms) {
  if (ms.size() < 2) return;
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(ms.size());
  std::size_t out = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    // The index holds views of names at their final place: a short name moved later would
    // leave its view reading the emptied source.
    if (auto it = first.find(ms[i].first); it != first.end()) {
      ms[it->second].second = std::move(ms[i].second);
      continue;
    }
    if (out != i) ms[out] = std::move(ms[i]);
    first.emplace(ms[out].first, out);
    ++out;
  }
  ms.resize(out);
}

std::vector<const Members::value_type*> sortedMembers(const Members& members) {
  std::vector<const Members::value_type*> sorted;
  sorted.reserve(members.size());
  for (const auto& m : members) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  return sorted;
}

}  // namespace skyherd::value
