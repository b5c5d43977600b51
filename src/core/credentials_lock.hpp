#pragma once
// Serialisation of the changes of credentials.json: among the tasks of this process by one
// lock, and among runs of the program by an exclusive lock on the file "<path>.flock" beside
// it (credentials.json itself is replaced on every write, so it cannot carry the lock).
#include <mutex>
#include <string>

#include "core/lock.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::core {

class CredentialsLock {
 public:
  // Takes the lock of this process's tasks only: enough for reads, since every write replaces
  // the file whole.
  void LockForRead();
  // Takes the lock of this process's tasks, then the one shared by runs, waiting for both.
  errors::Error LockForChange(const std::string& credentialsPath);

 private:
  std::unique_lock<std::mutex> tasks_;
  FileLock runs_;
};

}  // namespace skyherd::core
