#pragma once
// Times as RFC 3339 text: "2026-12-14T15:04:05+01:00", "2026-12-14T14:04:05Z".
#include <chrono>
#include <string>
#include <string_view>

namespace skyherd::upgrade {

using TimePoint = std::chrono::system_clock::time_point;

// The local time to the second with its zone offset, or Z for UTC. A zone whose offset the text
// cannot carry exactly (24 hours or more, or seconds in it) gives the time in UTC with Z.
std::string FormatTime(TimePoint t);
// Reads a date, "T", a time with optional fraction of a second, and "Z" or an offset;
// false for any other text.
bool ParseTime(std::string_view text, TimePoint& out);

}  // namespace skyherd::upgrade
