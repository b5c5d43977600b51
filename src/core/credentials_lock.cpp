#include "core/credentials_lock.hpp"

namespace skyherd::core {
namespace {

std::mutex& tasksMutex() {
  static std::mutex mu;
  return mu;
}

}  // namespace

void CredentialsLock::LockForRead() { tasks_ = std::unique_lock(tasksMutex()); }

errors::Error CredentialsLock::LockForChange(const std::string& credentialsPath) {
  LockForRead();
  if (credentialsPath.empty()) return errors::New("configuration file not set");
  if (auto err = runs_.Open(credentialsPath + ".flock")) return err;
  return runs_.Lock();
}

}  // namespace skyherd::core
