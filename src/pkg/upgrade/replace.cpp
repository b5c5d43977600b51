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
  int Close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

errors::Error writeAll(int fd, std::string_view content, const std::string& path) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("cannot write", path, errno);
    content.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

errors::Error writeNewFile(const std::string& path, std::string_view content) {
  File f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
  if (f.fd() < 0) return systemError("cannot create", path, errno);
  if (::fchmod(f.fd(), 0755) != 0) return systemError("cannot set the mode of", path, errno);
  if (auto err = writeAll(f.fd(), content, path)) return err;
  if (::fsync(f.fd()) != 0) return systemError("cannot flush", path, errno);
  if (f.Close() != 0) return systemError("cannot close", path, errno);
  return {};
}

}  // namespace

errors::Error ExecutablePath(std::string& out) {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fmt::Errorf("cannot find the running executable: %s", ec.message());
  out = p.string();
  return {};
}

errors::Error CanUpdate(const std::string& executable) {
  std::string path = newPath(executable);
  File f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755));
  if (f.fd() < 0) return systemError("cannot create", path, errno);
  f.Close();
  if (::unlink(path.c_str()) != 0) return systemError("cannot remove", path, errno);
  return {};
}

errors::Error VerifyDigest(std::string_view content, std::string_view expected) {
  std::string want(expected);
  for (char& c : want)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
  std::string got = core::Sha256Hex(content);
  if (got != want)
    return fmt::Errorf("the downloaded executable does not match its sha256 digest (expected %s, got %s)", expected,
                       got);
  return {};
}

errors::Error ReplaceExecutable(const std::string& executable, std::string_view content) {
  std::string path = newPath(executable);
  errors::Error err = writeNewFile(path, content);
  if (!err && ::rename(path.c_str(), executable.c_str()) != 0) err = systemError("cannot replace", executable, errno);
  if (err) ::unlink(path.c_str());
  return err;
}

}  // namespace skyherd::upgrade
