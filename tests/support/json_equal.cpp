/*
 * Parses both texts without exceptions; an unparsable text on either side is discarded, so the
 * result is false.
 */
#include "support/json_equal.hpp"

#include <nlohmann/json.hpp>

namespace skyherd::testing {

bool SameJSON(std::string_view a, std::string_view b) {
  auto x = nlohmann::json::parse(a, nullptr, false), y = nlohmann::json::parse(b, nullptr, false);
  return !x.is_discarded() && !y.is_discarded() && x == y;
}

}  // namespace skyherd::testing
