/*
 * Provides two kinds of lock between processes. FileLock holds a descriptor and takes flock locks
 * on it, and these end when the descriptor closes. LockFile writes this process's id to a private
 * temporary file and hard-links it to "<path>.lock", so the lock file appears whole or not at all.
 * An existing lock file whose owner is not running is removed and the link is tried again. Paths
 * taken are kept in a process-wide set, and UnlockFile removes only those.
 */
#include "core/lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>

#include "core/files.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::core {

FileLock::~FileLock() { close(); }

// The moved-from object gets -1, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The old descriptor is closed first, which ends any lock it held.
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

errors::Error FileLock::Open(const std::string& path) { return openWith(path, O_RDWR | O_CREAT); }

errors::Error FileLock::OpenFolder(const std::string& path) { return openWith(path, O_RDONLY | O_DIRECTORY); }

errors::Error FileLock::openWith(const std::string& path, int flags) {
  // Opening again closes the previous descriptor and ends its lock.
  close();
  path_ = path;
  // The mode only matters when O_CREAT creates the file.
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd_ < 0) return SysError("open", path, errno);
  return {};
}

errors::Error FileLock::TryLock(bool& locked) {
  locked = false;
  if (fd_ < 0) return errors::New("lock file not open");
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Another descriptor holds the lock: this is reported through locked, not as an error.
    if (errno == EWOULDBLOCK) return {};
    return SysError("lock", path_, errno);
  }
  locked = true;
  return {};
}

errors::Error FileLock::Lock() {
  if (fd_ < 0) return errors::New("lock file not open");
  while (::flock(fd_, LOCK_EX) != 0)
    if (errno != EINTR) return SysError("lock", path_, errno);
  return {};
}

errors::Error FileLock::Unlock() {
  if (fd_ < 0) return errors::New("lock file not open");
  if (::flock(fd_, LOCK_UN) != 0) return SysError("unlock", path_, errno);
  return {};
}

namespace {

const char* const kBusy = "Locked by other process";
const char* const kVanished = "Lockfile created, but doesn't exist";

struct HeldLocks {
  std::mutex mu;
  // Holds lock-file paths ("<path>.lock") taken by LockFile and not yet released, guarded by mu.
  std::set<std::string> paths;
};

HeldLocks& held() {
  static HeldLocks h;
  return h;
}

// The process id in a lock file; 0 when the text holds none.
pid_t ownerOf(const std::string& text) {
  long pid = 0;
  size_t i = 0;
  // Only leading decimal digits count: "123\n" and "123" give 123; "12x", "" and "\n" give 0.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid = pid * 10 + (text[i] - '0');
    // Stops past 2^30, so the value fits pid_t; larger ids read as no owner.
    if (pid > 1 << 30) return 0;
  }
  if (i == 0 || (i < text.size() && text.substr(i) != "\n")) return 0;
  return static_cast<pid_t>(pid);
}

// EPERM means the process exists under another user, so it counts as running.
bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The text of the lock file; false when there is none. A file that is no small regular file
// (a FIFO, a device, a huge file) holds no process id: its text reads as empty.
bool readLock(const std::string& lockPath, std::string& text) {
  text.clear();
  // GetFileContents returned no error, so the text was read.
  if (!GetFileContents(lockPath, text)) return true;
  text.clear();
  // An unreadable file that exists, such as a FIFO, counts as present with empty text, so it has
  // no owner.
  return FileExists(lockPath);
}

// One attempt to take the lock file. Returns the error text of a busy lock or a vanished
// file (both worth another try), or another error.
errors::Error tryLockFile(const std::string& lockPath) {
  std::string own = std::to_string(::getpid()) + "\n";
  // The pid suffix gives each process its own temporary file.
  std::string tmp = lockPath + ".tmp";
  tmp += std::to_string(::getpid());
  if (auto err = WriteFileAtomic(tmp, own, 0600)) return err;
  // At most two links: the second follows removing a stale lock file or finding that it vanished.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // link fails with EEXIST instead of replacing a file, so only one process can create the lock
    // file.
    if (::link(tmp.c_str(), lockPath.c_str()) == 0) break;
    int err = errno;
    if (err != EEXIST) {
      ::unlink(tmp.c_str());
      return SysError("link", lockPath, err);
    }
    std::string text;
    if (!readLock(lockPath, text)) continue;  // vanished meanwhile: try again
    pid_t owner = ownerOf(text);
    // A lock file that already holds this process's id is accepted as its own.
    if (owner == ::getpid()) break;
    if (owner > 0 && running(owner)) {
      ::unlink(tmp.c_str());
      return errors::New(kBusy);
    }
    ::unlink(lockPath.c_str());  // left by an ended process: take it over
  }
  ::unlink(tmp.c_str());
  std::string text;
  if (!readLock(lockPath, text)) return errors::New(kVanished);
  // The recheck catches another process linking its own file after the stale one was removed, or
  // both tries ending without a link.
  if (ownerOf(text) != ::getpid()) return errors::New(kBusy);
  return {};
}

bool worthRetry(const errors::Error& err) {
  auto text = err.message();
  // Retryable errors are told apart by their message text.
  return text == kBusy || text == kVanished;
}

}  // namespace

errors::Error LockFile(const std::string& path, int seconds) {
  using Clock = std::chrono::steady_clock;
  // Negative seconds count as zero.
  auto deadline = Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
  std::string lockPath = path + ".lock";
  if (lockPath.empty() || lockPath.front() != '/') return errors::New("Lockfiles must be given as absolute path names");
  for (;;) {
    auto err = tryLockFile(lockPath);
    if (!err) {
      std::lock_guard lock(held().mu);
      held().paths.insert(lockPath);
      return {};
    }
    if (!worthRetry(err)) return err;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The deadline is checked after the sleep: zero seconds give one attempt and one 20 ms sleep,
    // and two seconds give about a hundred attempts.
    if (Clock::now() > deadline) return err;
  }
}

errors::Error UnlockFile(const std::string& path) {
  std::string lockPath = path + ".lock";
  {
    std::lock_guard lock(held().mu);
    // The path is forgotten before the removal, so it stays forgotten even if unlink then fails.
    if (!held().paths.erase(lockPath)) return fmt::Errorf("No such lock file %q", lockPath);
  }
  if (::unlink(lockPath.c_str()) != 0) return SysError("remove", lockPath, errno);
  return {};
}

}  // namespace skyherd::core
