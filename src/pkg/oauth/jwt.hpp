#pragma once
// Reading the claims of a JSON Web Token without checking its signature: only for looking at a
// token the program holds itself (such as its expiry), never for trusting one.
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::oauth {

// Checks the token's form (three base64url parts, a JSON object as header and as claims) and
// gives the claims as JSON text. The signature is not checked. Error texts never contain the
// token.
errors::Error ParseUnverified(std::string_view token, std::string& claimsJson);

}  // namespace skyherd::oauth
