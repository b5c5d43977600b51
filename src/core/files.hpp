#pragma once
// File utilities of the application directory: existence tests, directory creation,
// whole-file reads, permission checks and atomic writes.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::core {

// The largest file read whole (configuration files, the passport, the master password, the
// settings and credential stores) and the largest written atomically: the program never writes a
// store that its next run would refuse.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

// True when the path exists and is not a directory.
bool FileExists(const std::string& path);
// True when the path exists and is a directory.
bool DirExists(const std::string& path);
// Creates the directory (and any missing parents) with the mode; returns the creation error.
errors::Error EnsureDir(const std::string& dir, mode_t mode);
// The whole file when it is a regular file of at most kMaxFileBytes (ReadRegularFile); fails with
// "File %q does not exist" when FileExists is false, a folder included.
errors::Error GetFileContents(const std::string& path, std::string& out);
// The whole file when it is a regular file of at most maxBytes, without blocking on a FIFO and
// without reading a larger one: a missing path gives "File %q does not exist", a folder
// "read <path>: is a directory", a FIFO, device or socket "read <path>: not a regular file" and
// a larger file "read <path>: larger than the limit of <size>".
errors::Error ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out);
// True when the path exists and its permission bits are exactly the mode.
bool CheckPerms(const std::string& path, mode_t mode);

// Replaces the file with the data: a temporary file in the same folder, created with exactly
// the mode, written and synced, then renamed over the path. Data of more than kMaxFileBytes is
// refused with "write <path>: larger than the limit of 4 MiB" and the file is left as it was.
errors::Error WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode);
// Like WriteFileAtomic, but leaves an existing file alone: the new file appears whole or not
// at all, and a file that another process created meanwhile is kept.
errors::Error CreateFileAtomic(const std::string& path, std::string_view data, mode_t mode);

// A file's path and the whole content that it is to hold.
struct FileContent {
  std::string path;
  std::string_view data;
};
// Replaces or creates regular files that the user keeps and runs (saved scripts): each content is
// written and synced whole to a temporary file beside its path, and only when all are written
// are they renamed over their paths, so that each path names its old file or the whole new one
// at every moment. A replaced file keeps its permission bits (rwx), a new one gets `newMode` less
// the umask. A symbolic link ("write <path>: is a symbolic link", never followed), a folder
// ("... is a directory"), a FIFO, device or socket ("... not a regular file") at one of the paths,
// or a file there that the process may not write, is refused before any file is created. On any
// failure the temporary files are removed, and the files not yet renamed over are left as they
// were, byte for byte. No size limit applies.
errors::Error ReplaceFilesAtomic(const std::vector<FileContent>& files, mode_t newMode);

// The system error of an operation on a path: "<op> <path>: <reason>".
errors::Error SysError(std::string_view op, std::string_view path, int err);

}  // namespace skyherd::core
