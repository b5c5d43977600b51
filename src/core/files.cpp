#include "core/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fmt/fmt.hpp"

namespace skyherd::core {
namespace {

std::string parentOf(const std::string& path) {
  auto end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  auto slash = path.rfind('/', end);
  if (slash == std::string::npos) return {};
  auto parent = path.substr(0, slash);
  return parent.empty() ? "/" : parent;
}

// Writes all of data to fd.
int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

errors::Error notRegular(std::string_view op, const std::string& path) {
  return errors::New(std::string(op) + " " + path + ": not a regular file");
}

// "<op> <path>: larger than the limit of 4 MiB" (the limit in MiB, KiB or bytes, whichever is whole).
errors::Error tooLarge(std::string_view op, const std::string& path, std::size_t maxBytes) {
  std::string limit = std::to_string(maxBytes) + " bytes";
  if (maxBytes != 0 && maxBytes % (1024 * 1024) == 0)
    limit = std::to_string(maxBytes / (1024 * 1024)) + " MiB";
  else if (maxBytes != 0 && maxBytes % 1024 == 0)
    limit = std::to_string(maxBytes / 1024) + " KiB";
  return errors::New(std::string(op) + " " + path + ": larger than the limit of " + limit);
}

// A file next to `path` holding the data with exactly the mode; its name is returned in tmp.
// Every atomic write passes here: what its reader would refuse as too large (more than maxBytes)
// is never written.
errors::Error writeTemp(const std::string& path, std::string_view data, mode_t mode, std::size_t maxBytes,
                        std::string& tmp) {
  if (data.size() > maxBytes) return tooLarge("write", path, maxBytes);
  tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    // Name the folder that refuses the file, not the temporary name.
    const std::string folder = parentOf(path).empty() ? "." : parentOf(path);
    return SysError("write " + path + ": create a file in", folder, errno);
  }
  int err = ::fchmod(fd, mode) != 0 ? errno : 0;
  if (!err) err = writeAll(fd, data);
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(tmp.c_str());
    return SysError("write", path, err);
  }
  return {};
}

// The path with symbolic links in its last part followed (dangling ones too): where a write
// must go.
errors::Error resolveLinks(const std::string& path, std::string& out) {
  out = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(out.c_str(), target.data(), target.size());
    if (n < 0) return SysError("readlink", out, errno);
    target.resize(static_cast<std::size_t>(n));
    if (target.empty() || target[0] != '/') {
      const std::string folder = parentOf(out);
      target = (folder.empty() ? std::string(".") : folder) + "/" + target;
    }
    out = std::move(target);
  }
  return SysError("write", path, ELOOP);
}

// The process's file-creation mask, read without changing it (/proc/self/status); where that
// cannot be read, set and set back at once.
mode_t processUmask() {
  std::string status;
  if (!ReadRegularFile("/proc/self/status", 1 << 16, status)) {
    const auto at = status.find("\nUmask:");
    if (at != std::string::npos) {
      char* end = nullptr;
      const unsigned long mask = std::strtoul(status.c_str() + at + 7, &end, 8);
      if (end != status.c_str() + at + 7) return static_cast<mode_t>(mask & 0777);
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The permission bits that a file written at `path` is to have: those of the regular file there,
// or `newMode` less the umask when there is none; a path that takes no such file is refused.
errors::Error replacedMode(const std::string& path, mode_t newMode, mode_t& mode) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return SysError("stat", path, errno);
    mode = newMode & ~processUmask() & 07777;
    return {};
  }
  if (S_ISLNK(st.st_mode)) return errors::New("write " + path + ": is a symbolic link");
  if (S_ISDIR(st.st_mode)) return errors::New("write " + path + ": is a directory");
  if (!S_ISREG(st.st_mode)) return notRegular("write", path);
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return SysError("write", path, errno);
  mode = st.st_mode & 0777;
  return {};
}

}  // namespace

errors::Error SysError(std::string_view op, std::string_view path, int err) {
  std::string reason = std::strerror(err);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  std::string text(op);
  text.append(" ").append(path).append(": ").append(reason);
  return errors::New(std::move(text));
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

errors::Error EnsureDir(const std::string& dir, mode_t mode) {
  if (DirExists(dir)) return {};
  auto parent = parentOf(dir);
  errors::Error parentErr;
  if (!parent.empty() && parent != dir) parentErr = EnsureDir(parent, mode);
  if (::mkdir(dir.c_str(), mode) != 0 && !(errno == EEXIST && DirExists(dir))) {
    const int err = errno;
    if (err == ENOENT && parentErr) return parentErr;  // the cause, not the missing parent
    return SysError("mkdir", dir, err);
  }
  return {};
}

errors::Error GetFileContents(const std::string& path, std::string& out) {
  if (!FileExists(path)) return fmt::Errorf("File %q does not exist", path);
  return ReadRegularFile(path, kMaxFileBytes, out);
}

errors::Error ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out) {
  // What the path is, looked at before opening it (a FIFO would block the open) and again on the
  // opened descriptor (the path may have been replaced meanwhile).
  auto refused = [&](const struct stat& st) -> errors::Error {
    if (S_ISDIR(st.st_mode)) return errors::New("read " + path + ": is a directory");
    if (!S_ISREG(st.st_mode)) return notRegular("read", path);
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge("read", path, maxBytes);
    return {};
  };
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fmt::Errorf("File %q does not exist", path);
    return SysError("stat", path, errno);
  }
  if (auto err = refused(st)) return err;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return SysError("open", path, errno);
  errors::Error err = ::fstat(fd, &st) != 0 ? SysError("stat", path, errno) : refused(st);
  std::string text;
  if (!err) {
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = SysError("read", path, errno);
        break;
      }
      if (n == 0) break;
      if (static_cast<std::size_t>(n) > maxBytes - text.size()) {  // grew while being read
        err = tooLarge("read", path, maxBytes);
        break;
      }
      text.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!err) out = std::move(text);
  return err;
}

bool CheckPerms(const std::string& path, mode_t mode) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 07777) == mode;
}

errors::Error WriteFileAtomic(const std::string& linkPath, std::string_view data, mode_t mode) {
  // A symbolic link (a dotfile manager's) stays: the file it points at is replaced, from a
  // temporary file in that file's folder.
  std::string path;
  if (auto err = resolveLinks(linkPath, path)) return err;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return notRegular("write", path);
    if (!(st.st_mode & S_IWUSR)) return SysError("write", path, EACCES);  // kept read-only on purpose
  }
  std::string tmp;
  if (auto err = writeTemp(path, data, mode, kMaxFileBytes, tmp)) return err;
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return SysError("rename", path, err);
  }
  return {};
}

errors::Error CreateFileAtomic(const std::string& path, std::string_view data, mode_t mode) {
  std::string tmp;
  if (auto err = writeTemp(path, data, mode, kMaxFileBytes, tmp)) return err;
  int err = ::link(tmp.c_str(), path.c_str()) != 0 ? errno : 0;
  ::unlink(tmp.c_str());
  if (err && err != EEXIST) return SysError("create", path, err);
  return {};
}

errors::Error ReplaceFilesAtomic(const std::vector<FileContent>& files, mode_t newMode) {
  std::vector<mode_t> modes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i)
    if (auto err = replacedMode(files[i].path, newMode, modes[i])) return err;
  std::vector<std::string> temps;
  auto removeTemps = [&temps](std::size_t from) {
    for (std::size_t k = from; k < temps.size(); ++k) ::unlink(temps[k].c_str());
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string tmp;
    if (auto err = writeTemp(files[i].path, files[i].data, modes[i], std::numeric_limits<std::size_t>::max(), tmp)) {
      removeTemps(0);
      return err;
    }
    temps.push_back(std::move(tmp));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      const int err = errno;
      removeTemps(i);
      return SysError("rename", files[i].path, err);
    }
  }
  return {};
}

}  // namespace skyherd::core
