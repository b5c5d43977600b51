#pragma once
// Replacing the running executable by a downloaded one, in the executable's own folder.
//
// One upgrade at a time works in the folder: from the check of the folder to the rename it holds
// an exclusive advisory lock on the folder itself (LockFolder), so that no file is made for the
// lock; the system drops it when the process ends, killed or not. Whoever holds it owns the
// name ".<name>.new" there, and renames over the executable only while the executable is still
// the file this process runs (a program put there by another upgrade is never overwritten).
#include <sys/types.h>

#include <string>
#include <string_view>

#include "core/lock.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::upgrade {

// Which file a path names.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// The path of the running executable, symbolic links resolved, and the file the process runs.
// When that file is no longer at the path (the system then adds " (deleted)" to the path), the
// path without that mark.
errors::Error RunningExecutable(std::string& path, FileId& file);

// Takes the lock of the executable's folder without waiting; fails when another upgrade holds it.
errors::Error LockFolder(const std::string& executable, core::FileLock& lock);

// Fails unless the executable's path still names `running`, the file this process runs.
errors::Error CheckUnchanged(const std::string& executable, const FileId& running);

// Whether a file can be put beside the executable: ".<name>.new" is created there with mode
// 0755, closed and removed. Only under the folder's lock.
errors::Error CanUpdate(const std::string& executable);

// Fails unless `expected` (hex, either case) is the SHA-256 digest of the content.
errors::Error VerifyDigest(std::string_view content, std::string_view expected);

// Writes the content to ".<name>.new" beside the executable with mode 0755, flushes it to disk
// and, when the executable is still `running` (CheckUnchanged), renames it over the executable,
// so that the path names the old or the new executable at every moment. On failure the
// executable is left as it was. Only under the folder's lock.
errors::Error ReplaceExecutable(const std::string& executable, std::string_view content, const FileId& running);

}  // namespace skyherd::upgrade
