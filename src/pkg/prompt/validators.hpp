#pragma once
// Input validators shared by the command groups.
#include <string>

#include "pkg/prompt/prompters.hpp"

namespace skyherd::prompt {

errors::Error ValidateEmpty(const std::string& input);
errors::Error ValidatePassword(const std::string& input);
// Empty, or yyyy-mm-ddTHH:MM:SS[.fraction] followed by a zone offset such as +0100.
errors::Error ValidateRestoreTime(const std::string& input);
// HH:MM from 00:00 to 23:59.
errors::Error Validate24HourTimeFormat(const std::string& input);
// Empty, a tag name, or name=color.
errors::Error ValidateTagColorPair(const std::string& input);
// Comma-separated account ids of the provider ("aws", "gcp", "azure", with or without a
// "hsky:" prefix); the empty text is refused only for the "Private" networking type.
Validator ValidateCSPSubscriptionIDs(const std::string& provider, const std::string& networking);

}  // namespace skyherd::prompt
