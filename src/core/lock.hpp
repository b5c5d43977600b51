#pragma once
// File locks between processes: an exclusive lock on an open file, and lock files that hold
// the owner's process id.
#include <string>

#include "platform/errors/error.hpp"

namespace skyherd::core {

// An exclusive lock on an open file or folder. A file is created with mode 0600 when missing
// and is never removed. The lock ends with Unlock, when the object goes away or when the
// process ends.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  errors::Error Open(const std::string& path);
  // Opens a folder to lock, read only: nothing is created.
  errors::Error OpenFolder(const std::string& path);
  // Takes the lock without waiting; locked tells whether it was taken.
  errors::Error TryLock(bool& locked);
  // Waits until the lock is taken.
  errors::Error Lock();
  errors::Error Unlock();

 private:
  errors::Error openWith(const std::string& path, int flags);
  void close();
  int fd_ = -1;
  std::string path_;
};

// Takes the lock file "<path>.lock" holding this process's id, retrying every 20 ms while
// another live process holds it, until the seconds have passed. A lock file whose owner has
// ended (or that holds no valid process id) is taken over. The path must be absolute.
errors::Error LockFile(const std::string& path, int seconds);
// Releases (removes) the lock file of the path taken by LockFile.
errors::Error UnlockFile(const std::string& path);

}  // namespace skyherd::core
