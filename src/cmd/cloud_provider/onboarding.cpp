#include "cmd/cloud_provider/onboarding.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"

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

errors::Error SaveScript(const std::string& dir, std::string_view name, std::string_view script) {
  std::string path = (std::filesystem::path(dir) / name).string();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0777);
  if (fd < 0) return pathError("open", path, errno);
  while (!script.empty()) {
    ssize_t n = ::write(fd, script.data(), script.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      ::close(fd);
      return pathError("write", path, err);
    }
    script.remove_prefix(static_cast<size_t>(n));
  }
  if (::close(fd) != 0) return pathError("close", path, errno);
  return {};
}

errors::Error WorkingDir(std::string& dir) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return fmt::Errorf("getwd: %s", ec.message());
  dir = cwd.string();
  return {};
}

std::string ShellQuoted(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

std::string JoinArgs(const std::vector<std::string>& args) {
  auto plain = [](const std::string& arg) {
    return !arg.empty() && std::ranges::all_of(arg, [](unsigned char c) {
      return std::isalnum(c) || std::string_view("@%+=:,./_-").find(static_cast<char>(c)) != std::string_view::npos;
    });
  };
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    if (plain(args[i])) {
      out += args[i];
    } else {
      out += '\'';
      out += ShellQuoted(args[i]);
      out += '\'';
    }
  }
  return out;
}

}  // namespace skyherd::cmd::cloud_provider
