#include "cmd/cloud_provider/onboarding.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "core/files.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The service's own AWS account, trusted by the role that the setup script creates.
constexpr std::string_view kSkyherdAwsAccount = "310482975736";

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

errors::Error SaveScripts(const std::string& dir, const std::vector<SavedScript>& scripts) {
  std::vector<core::FileContent> files;
  for (const auto& s : scripts) files.push_back({(std::filesystem::path(dir) / s.name).string(), s.text});
  return core::ReplaceFilesAtomic(files, 0777);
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
