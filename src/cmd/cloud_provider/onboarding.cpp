/*
 * Helpers shared by the onboarding commands: checking provider ids against the fixed list, picking
 * the account question, choosing the service's AWS account, saving fetched scripts, and writing
 * arguments as a line the user can paste into a shell. ShellWord picks one of three forms for each
 * argument ($'...', bare or single-quoted), and JoinArgs applies it to each argument in turn.
 */
#include "cmd/cloud_provider/onboarding.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/files.hpp"
#include "messages/messages.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/shell.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The service's own AWS account, trusted by the role that the setup script creates.
constexpr std::string_view kSkyherdAwsAccount = "310482975736";

}  // namespace

// A copy of the supported list in its own order, used both for the error text and by callers.
std::vector<std::string> SupportedProviderIDs() { return {SupportProviders.begin(), SupportProviders.end()}; }

errors::Error CheckProvider(std::string_view provider) {
  if (std::ranges::find(SupportProviders, provider) != SupportProviders.end()) return {};
  // The message names the rejected id and the whole list, e.g. "hsky:aws" with [aws azure gcp].
  return fmt::Errorf(messages::SETUP_CSP_ERR_PROVIDER, provider, SupportedProviderIDs());
}

std::string_view AccountIDLabel(std::string_view provider) {
  if (provider == "aws") return messages::SETUP_CSP_PROMPT_AWS_ACCOUNT;
  if (provider == "azure") return messages::SETUP_CSP_PROMPT_AZURE_SUBSCRIPTION;
  if (provider == "gcp") return messages::SETUP_CSP_PROMPT_GCP_PROJECT_ID;
  return {};
}

// A variable that is set but empty counts as unset.
std::string SkyherdAwsAccount(const core::EnvLookup& env) {
  std::string account = env("SKHD_AWS_ACCOUNT");
  return account.empty() ? std::string(kSkyherdAwsAccount) : account;
}

errors::Error SaveScripts(const std::string& dir, const std::vector<SavedScript>& scripts) {
  std::vector<core::FileContent> files;
  // Every file is passed in one call, so the atomic replace covers them together.
  for (const auto& s : scripts) files.push_back({(std::filesystem::path(dir) / s.name).string(), s.text});
  return core::ReplaceFilesAtomic(files, 0777);
}

// On failure `dir` is left unchanged and the error carries the system message.
errors::Error WorkingDir(std::string& dir) {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  if (ec) return fmt::Errorf("getwd: %s", ec.message());
  dir = cwd.string();
  return {};
}

namespace {

// An empty argument is not plain, so it is written as '' rather than vanishing from the line.
bool plainWord(std::string_view arg) {
  return !arg.empty() && std::ranges::all_of(arg, [](unsigned char c) {
    return std::isalnum(c) || std::string_view("@%+=:,./_-").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

}  // namespace

std::string ShellWord(std::string_view arg, Quoting quoting) {
  // Controls are checked first, so even Quoting::Always takes the $'...' form.
  if (fmt::HoldsShellControls(arg)) return fmt::DollarQuoted(arg);
  if (quoting == Quoting::WhenNeeded && plainWord(arg)) return std::string(arg);
  std::string out = "'";
  // Each quote closes the quoting, writes an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  out += '\'';
  return out;
}

std::string JoinArgs(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    // Single blanks go between words only; an empty list gives an empty line.
    if (i) out += ' ';
    out += ShellWord(args[i]);
  }
  return out;
}

}  // namespace skyherd::cmd::cloud_provider
