/*
 * Checks URLs before handing them to xdg-open, starts programs detached with their standard
 * streams on /dev/null, and reads one bounded line of input. OpenBrowser applies IsSafeBrowserUrl
 * first and only then calls the injected Spawner, which defaults to SpawnDetached. The URL checks
 * rely on the case-folding and host-parsing helpers in the anonymous namespace.
 */
#include "pkg/utils/process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <thread>

extern char** environ;

namespace skyherd::utils {
namespace {

constexpr std::size_t kMaxLineBytes = 64 * 1024;

// Whether `text` begins with the lower-case `prefix`, ignoring the case of `text`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only `text` is lowered, so `prefix` must already be lower case.
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
           return p == std::tolower(static_cast<unsigned char>(t));
         });
}

bool EqualsNoCase(std::string_view a, std::string_view lower) {
  return a.size() == lower.size() && StartsWithNoCase(a, lower);
}

// The host of a URL's authority: user information and port removed, brackets of an IPv6
// literal kept.
std::string_view HostOf(std::string_view rest) {
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // "[::1]:9000" yields "[::1]"; with no ']' find gives npos, npos + 1 wraps to 0 and the host is
  // empty.
  if (authority.starts_with('[')) return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
  if (EqualsNoCase(host, "localhost") || host == "[::1]") return true;
  in_addr addr{};
  if (inet_pton(AF_INET, std::string(host).c_str(), &addr) != 1) return false;
  // After ntohl the top byte is the first octet, so any 127.x.y.z counts; inet_pton rejects
  // anything but a full dotted quad.
  return (ntohl(addr.s_addr) >> 24) == 127;
}

}  // namespace

errors::Error WaitForEnter(std::istream& in) {
  std::size_t length = 0;
  for (int c = in.get(); c != std::istream::traits_type::eof(); c = in.get()) {
    if (c == '\n') return {};
    // 65536 bytes followed by '\n' pass; the 65537th byte before the break fails.
    if (++length > kMaxLineBytes) return errors::New("input line too long");
  }
  if (in.bad()) return errors::New("failed to read input");
  return {};
}

errors::Error SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return errors::New("no program to start");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 0, 1 and 2 of the child are reopened on /dev/null.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return errors::New("failed to start " + argv[0] + ": " + std::system_category().message(rc));
  // The detached thread reaps the child so it does not stay a zombie; its exit status is
  // discarded.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return {};
}

bool IsSafeBrowserUrl(std::string_view url) {
  if (std::ranges::any_of(url, [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      }))
    return false;
  if (StartsWithNoCase(url, "https://")) return !HostOf(url.substr(8)).empty();
  if (StartsWithNoCase(url, "http://")) return IsLoopbackHost(HostOf(url.substr(7)));
  return false;
}

errors::Error OpenBrowser(std::string_view url, const Spawner& spawn) {
  if (!IsSafeBrowserUrl(url)) return errors::New("refusing to open an address that is not safe to open in a browser");
  return spawn({"xdg-open", std::string(url)});
}

}  // namespace skyherd::utils
