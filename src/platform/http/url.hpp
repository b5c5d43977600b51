#pragma once
// URL handling: parsing, resolving a reference against a base, and percent-escaping of hosts,
// path segments and query components.
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::http {

struct URL {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string port;    // explicit or the scheme's default
};

errors::Error ParseURL(std::string_view text, URL& out);
// Resolves `ref` (absolute, or relative as in a Location header) against the absolute `base`.
errors::Error ResolveReference(std::string_view base, std::string_view ref, std::string& out);
bool SameOrigin(const URL& a, const URL& b);

// Escapes a host or a port for the authority of a URL: letters, digits and - . _ ~ ! $ & ' ( ) * +
// , ; = : [ ] stay, every other byte becomes %XX (upper-case hex), so "@", "/" and "#" never end
// the host.
std::string EscapeHost(std::string_view s);
// Escapes a value as one path segment: letters, digits and - . _ ~ $ & + = : @ stay, every
// other byte becomes %XX (upper-case hex), so "/" and "?" never leave the segment.
std::string EscapeSegment(std::string_view s);
// Escapes a query key or value: letters, digits and - _ . ~ stay, a blank becomes %20, every
// other byte %XX.
std::string EscapeQueryComponent(std::string_view s);
// Replaces every byte that is not part of a valid UTF-8 sequence by U+FFFD.
std::string ToValidUTF8(std::string_view s);

}  // namespace skyherd::http
