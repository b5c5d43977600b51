#pragma once
// Release versions: the first "major.minor.patch" run of decimal numbers in a version text gives
// its three numbers, so a leading "v" or a suffix such as "-rc1" does not count.
#include <array>
#include <cstdint>
#include <string>

#include "platform/errors/error.hpp"

namespace skyherd::upgrade {

struct Version {
  std::string text;

  // Whether the two versions have the same three numbers. Fails with "version %v is invalid"
  // for a text without three numbers or with a number beyond 64 bits.
  errors::Error Equal(const Version& target, bool& out) const;
  // Whether this version is above the target at the first of major, minor and patch that differ.
  errors::Error Newer(const Version& target, bool& out) const;
};

// The three numbers of a version text: the first match of "(\d+)\.(\d+)\.(\d+)".
errors::Error ParseNumbers(const std::string& text, std::array<std::int64_t, 3>& out);

}  // namespace skyherd::upgrade
