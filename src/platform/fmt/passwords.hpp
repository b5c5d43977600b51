#pragma once
// Passwords of addresses kept out of the texts the program writes (errors, debug lines).
#include <span>
#include <string>
#include <string_view>

namespace skyherd::fmt {

// The text with the password of every address in it written as "***": "scheme://user:***@host".
// An address is found by its "://"; its authority runs to the first "/", "?", "#", blank or
// control character, and its user information to the last "@" in the authority (so a raw "@"
// in a password is hidden too). A user name without a password is kept.
//
// `known` names addresses that may appear in the text without a scheme, as libcurl takes a proxy
// written "user:password@host:port": each of them is hidden wherever it appears as written, its
// password taken to run from the first ":" after the scheme to its last "@".
std::string HidePasswords(std::string_view text, std::span<const std::string> known = {});

}  // namespace skyherd::fmt
