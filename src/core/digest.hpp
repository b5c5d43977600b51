#pragma once
// Content digests.
#include <string>
#include <string_view>

namespace skyherd::core {

// The lower-case hex SHA-256 digest of the content.
std::string Sha256Hex(std::string_view content);

}  // namespace skyherd::core
