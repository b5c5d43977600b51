#pragma once
// Replacing the running executable by a downloaded one, in the executable's own folder.
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::upgrade {

// The path of the running executable, symbolic links resolved.
errors::Error ExecutablePath(std::string& out);

// Whether a file can be put beside the executable: ".<name>.new" is created there with mode
// 0755, closed and removed.
errors::Error CanUpdate(const std::string& executable);

// Fails unless `expected` (hex, either case) is the SHA-256 digest of the content.
errors::Error VerifyDigest(std::string_view content, std::string_view expected);

// Writes the content to ".<name>.new" beside the executable with mode 0755, flushes it to disk
// and renames it over the executable, so that the path names the old or the new executable at
// every moment. On failure the executable is left as it was.
errors::Error ReplaceExecutable(const std::string& executable, std::string_view content);

}  // namespace skyherd::upgrade
