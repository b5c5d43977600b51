/*
 * Exact list membership, and an intersection that keeps each element of `second` also found in
 * `first`, in `second`'s order with repeats.
 */
#include "pkg/utils/utils.hpp"

namespace skyherd::utils {

bool Contains(const std::vector<std::string>& list, std::string_view text) {
  return std::ranges::find(list, text) != list.end();
}

std::vector<std::string> Intersection(const std::vector<std::string>& first, const std::vector<std::string>& second) {
  std::vector<std::string> common;
  std::ranges::copy_if(second, std::back_inserter(common), [&](const std::string& s) { return Contains(first, s); });
  return common;
}

}  // namespace skyherd::utils
