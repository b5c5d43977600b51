/*
 * Replaces the running executable in place. The process first finds its executable's path and its
 * (device, inode) identity, then takes the folder's lock, confirms the path still names that file,
 * and probes that a file can be created beside it. After the digest check, the new content goes to
 * ".<name>.new" and is renamed over the path. File closes descriptors on every early return. The
 * temporary name is owned by the lock holder, so CanUpdate and ReplaceExecutable run after
 * LockFolder.
 */
#include "pkg/upgrade/replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/digest.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::upgrade {
namespace {

namespace fs = std::filesystem;

errors::Error systemError(std::string_view what, const std::string& path, int code) {
  return fmt::Errorf("%s %s: %s", what, path, std::strerror(code));
}

// The temporary name ".<name>.new" beside the executable.
std::string newPath(const std::string& executable) {
  // The temporary file shares the executable's folder, so the rename stays within one file system.
  // For example, "dir/skyherd" gives "dir/.skyherd.new", and a bare "skyherd" gives
  // ".skyherd.new".
  fs::path p(executable);
  return (p.parent_path() / ("." + p.filename().string() + ".new")).string();
}

// A file closed on every way out.
class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd() const { return fd_; }
  // fd_ is reset so the destructor does not close it a second time. The result is returned so that
  // writeNewFile can report a failed close.
  int Close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// The file at the path, links followed: 0, or the errno value of a path that names none.
int identify(const std::string& path, FileId& out) {
  // stat follows links. On /proc/self/exe it gives the file the process runs, even after that file
  // was unlinked.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  out = {st.st_dev, st.st_ino};
  return 0;
}

errors::Error writeAll(int fd, std::string_view content, const std::string& path) {
  // write may take only part of the content, so the loop continues from where it stopped, and
  // calls interrupted by a signal are retried.
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("cannot write", path, errno);
    content.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

errors::Error writeNewFile(const std::string& path, std::string_view content) {
  // O_TRUNC discards content left at this name by a killed run.
  File f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
  if (f.fd() < 0) return systemError("cannot create", path, errno);
  // The mode given to open applies only to a newly created file and is reduced by the umask, so it
  // is set here explicitly.
  if (::fchmod(f.fd(), 0755) != 0) return systemError("cannot set the mode of", path, errno);
  if (auto err = writeAll(f.fd(), content, path)) return err;
  // Data is flushed before the rename, so the name never points at a file whose content is not yet
  // on disk.
  if (::fsync(f.fd()) != 0) return systemError("cannot flush", path, errno);
  // The close is explicit so that its error is reported; the destructor ignores it.
  if (f.Close() != 0) return systemError("cannot close", path, errno);
  return {};
}

}  // namespace

errors::Error RunningExecutable(std::string& path, FileId& file) {
  constexpr const char* kSelf = "/proc/self/exe";
  std::error_code ec;
  fs::path p = fs::read_symlink(kSelf, ec);
  if (ec) return fmt::Errorf("cannot find the running executable: %s", ec.message());
  if (int err = identify(kSelf, file)) return fmt::Errorf("cannot find the running executable: %s", std::strerror(err));
  path = p.string();
  constexpr std::string_view kDeleted = " (deleted)";
  FileId named;
  // The mark is removed only when the marked path does not name the running file. A real file
  // whose name ends with " (deleted)" and is the running file keeps its name.
  if (path.ends_with(kDeleted) && (identify(path, named) != 0 || named != file))
    path.resize(path.size() - kDeleted.size());
  return {};
}

errors::Error LockFolder(const std::string& executable, core::FileLock& lock) {
  // An executable given without a folder locks ".".
  std::string folder = fs::path(executable).parent_path().string();
  bool locked = false;
  if (auto err = lock.OpenFolder(folder.empty() ? "." : folder)) return err;
  if (auto err = lock.TryLock(locked)) return err;
  if (!locked) return fmt::Errorf("another upgrade of %s is running; try again when it has finished", executable);
  return {};
}

errors::Error CheckUnchanged(const std::string& executable, const FileId& running) {
  FileId named;
  int err = identify(executable, named);
  // A path that names no file (ENOENT) counts as replaced, while other stat errors are reported as
  // they are.
  if (err == 0 && named == running) return {};
  if (err != 0 && err != ENOENT) return systemError("cannot examine", executable, err);
  return fmt::Errorf("%s was replaced while this upgrade ran; run the upgrade again", executable);
}

errors::Error CanUpdate(const std::string& executable) {
  std::string path = newPath(executable);
  // This is only a probe: the file is created, closed without checking the result, and unlinked.
  File f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
  if (f.fd() < 0) return systemError("cannot create", path, errno);
  f.Close();
  if (::unlink(path.c_str()) != 0) return systemError("cannot remove", path, errno);
  return {};
}

errors::Error VerifyDigest(std::string_view content, std::string_view expected) {
  std::string want(expected);
  // Only A–F are lowered, since the computed digest is lower-case hex. An empty or shortened
  // expected value never matches.
  for (char& c : want)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
  std::string got = core::Sha256Hex(content);
  if (got != want)
    return fmt::Errorf("the downloaded executable does not match its sha256 digest (expected %s, got %s)", expected,
                       got);
  return {};
}

errors::Error ReplaceExecutable(const std::string& executable, std::string_view content, const FileId& running) {
  std::string path = newPath(executable);
  errors::Error err = writeNewFile(path, content);
  // The identity check comes after the slow write, as close to the rename as possible.
  if (!err) err = CheckUnchanged(executable, running);
  if (!err && ::rename(path.c_str(), executable.c_str()) != 0) err = systemError("cannot replace", executable, errno);
  // Any failure, including a partial write, removes the temporary file and leaves the executable
  // untouched.
  if (err) ::unlink(path.c_str());
  return err;
}

}  // namespace skyherd::upgrade
