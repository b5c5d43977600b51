#include "cmd/cloud_provider/onboarding.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The service's own AWS account, trusted by the role that the setup script creates.
constexpr std::string_view kSkyherdAwsAccount = "310482975736";

errors::Error pathError(std::string_view op, const std::string& path, int err) {
  return fmt::Errorf("%s %s: %s", op, path, std::strerror(err));
}

}  // namespace

std::vector<std::string> SupportedProviderIDs() { return {SupportProviders.begin(), SupportProviders.end()}; }

errors::Error CheckProvider(std::string_view provider) {
  if (std::ranges::find(SupportProviders, provider) != SupportProviders.end()) return {};
  return fmt::Errorf(messages::SETUP_CSP_ERR_PROVIDER, provider, SupportedProviderIDs());
}

std::string_view AccountIDLabel(std::string_view provider) {
  if (provider == "aws") return messages::SETUP_CSP_PROMPT_AWS_ACCOUNT;
  if (provider == "azure") return messages::SETUP_CSP_PROMPT_AZURE_SUBSCRIPTION;
  if (provider == "gcp") return messages::SETUP_CSP_PROMPT_GCP_PROJECT_ID;
  return {};
}

std::string SkyherdAwsAccount(const core::EnvLookup& env) {
  std::string account = env("SKHD_AWS_ACCOUNT");
  return account.empty() ? std::string(kSkyherdAwsAccount) : account;
}

namespace {

// Why the file of that name takes no script: a symbolic link may point at any file of the user's,
// a FIFO would hold the write until someone reads it.
errors::Error noPlaceForAScript(const std::string& path, mode_t mode) {
  if (S_ISLNK(mode)) return fmt::Errorf("write %s: is a symbolic link", path);
  if (S_ISDIR(mode)) return fmt::Errorf("write %s: is a directory", path);
  return fmt::Errorf("write %s: not a regular file", path);
}

// Opens the file of a script for writing, never through a symbolic link nor waiting for a FIFO's
// reader, and keeps it only when it is a regular file (checked on the opened file, so nothing can
// swap it meanwhile). Without `create` a missing file leaves `fd` at -1.
errors::Error openScriptFile(const std::string& path, bool create, int& fd) {
  fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0777);
  struct stat st;
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT && !create) return {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return noPlaceForAScript(path, st.st_mode);
    return pathError("open", path, err);
  }
  errors::Error err;
  if (::fstat(fd, &st) != 0)
    err = pathError("stat", path, errno);
  else if (!S_ISREG(st.st_mode))
    err = noPlaceForAScript(path, st.st_mode);
  if (err) {
    ::close(fd);
    fd = -1;
  }
  return err;
}

// Replaces the content of the opened file with the script.
errors::Error writeScript(int fd, const std::string& path, std::string_view script) {
  if (::ftruncate(fd, 0) != 0) return pathError("write", path, errno);
  while (!script.empty()) {
    ssize_t n = ::write(fd, script.data(), script.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return pathError("write", path, errno);
    script.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

errors::Error SaveScripts(const std::string& dir, const std::vector<SavedScript>& scripts) {
  std::vector<std::string> paths;
  for (const auto& s : scripts) paths.push_back((std::filesystem::path(dir) / s.name).string());
  std::vector<int> fds(scripts.size(), -1);
  errors::Error err;
  // Every name is checked before a file is created or a byte written.
  for (size_t i = 0; i < scripts.size() && !err; ++i) err = openScriptFile(paths[i], false, fds[i]);
  for (size_t i = 0; i < scripts.size() && !err; ++i)
    if (fds[i] < 0) err = openScriptFile(paths[i], true, fds[i]);
  for (size_t i = 0; i < scripts.size() && !err; ++i) err = writeScript(fds[i], paths[i], scripts[i].text);
  for (size_t i = 0; i < scripts.size(); ++i)
    if (fds[i] >= 0 && ::close(fds[i]) != 0 && !err) err = pathError("close", paths[i], errno);
  return err;
}

errors::Error WorkingDir(std::string& dir) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return fmt::Errorf("getwd: %s", ec.message());
  dir = cwd.string();
  return {};
}

namespace {

// What a printed command line must not hold raw: what fmt::Printable escapes (controls, line feed
// among them, bidirectional formatting characters, bytes that are not UTF-8) and a tab, which
// would ask for completion when pasted. `len` is the length of the character at i.
bool controlAt(std::string_view text, std::size_t i, std::size_t& len) {
  return fmt::EscapedAt(text, i, len) || text[i] == '\t';
}

bool holdsControls(std::string_view text) {
  for (std::size_t i = 0, len = 0; i < text.size(); i += len)
    if (controlAt(text, i, len)) return true;
  return false;
}

// The text in bash's $'...' quoting: a control as \t, \n, \r or \xHH (each byte of a longer
// character), a backslash and a single quote escaped, everything else as it is.
std::string dollarQuoted(std::string_view text) {
  std::string out = "$'";
  for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
    if (!controlAt(text, i, len)) {
      const char c = text[i];
      if (c == '\\' || c == '\'') out += '\\';
      out.append(text.substr(i, len));
      continue;
    }
    for (std::size_t k = i; k < i + len; ++k) {
      const auto byte = static_cast<unsigned char>(text[k]);
      if (byte == '\t') {
        out += "\\t";
      } else if (byte == '\n') {
        out += "\\n";
      } else if (byte == '\r') {
        out += "\\r";
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", byte);
        out += buf;
      }
    }
  }
  out += '\'';
  return out;
}

bool plainWord(std::string_view arg) {
  return !arg.empty() && std::ranges::all_of(arg, [](unsigned char c) {
    return std::isalnum(c) || std::string_view("@%+=:,./_-").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

}  // namespace

std::string ShellWord(std::string_view arg, Quoting quoting) {
  if (holdsControls(arg)) return dollarQuoted(arg);
  if (quoting == Quoting::WhenNeeded && plainWord(arg)) return std::string(arg);
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  out += '\'';
  return out;
}

std::string JoinArgs(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    out += ShellWord(args[i]);
  }
  return out;
}

}  // namespace skyherd::cmd::cloud_provider
