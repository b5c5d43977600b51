#include "pkg/scripts/scripts.hpp"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/appdir.hpp"
#include "core/digest.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

extern char** environ;

namespace skyherd::scripts {

ScriptRepository PublishedScripts() {
  return {"https://scripts.skyherd.example/cloud-utilities", PublishedScriptDigests()};
}

namespace {

// A branch name that can only name a branch: segments of letters, digits, '.', '_' and '-'
// separated by '/', none empty, "." or "..", and none starting with '-'. Anything else could
// change which address is fetched.
bool isBranchName(std::string_view branch) {
  std::size_t start = 0;
  while (start <= branch.size()) {
    std::size_t end = branch.find('/', start);
    if (end == std::string_view::npos) end = branch.size();
    std::string_view seg = branch.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == ".." || seg.front() == '-') return false;
    for (unsigned char c : seg)
      if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

errors::Error DownloadScriptFromRemote(const http::Client& client, const ScriptRepository& repo,
                                       std::string_view provider, std::string_view name, std::string& script) {
  std::string branch = core::ProcessEnv("SKHD_CLOUD_UTILITIES_BRANCH");
  if (branch.empty()) branch = "main";
  if (!isBranchName(branch)) return fmt::Errorf("invalid SKHD_CLOUD_UTILITIES_BRANCH %q", branch);
  http::Request req;
  req.url = fmt::Sprintf("%v/%v/%v/%v", repo.BaseURL, branch, provider, name);
  http::Response resp;
  if (auto err = client.Do(req, resp)) return err;
  // The repository's own text, cut as a service error's body is: its first bytes and its size.
  if (resp.status == 404) return errors::New(fmt::PrintableBody(resp.body));
  auto digest = repo.Digests.find(fmt::Sprintf("%v/%v", provider, name));
  if (digest == repo.Digests.end() || core::Sha256Hex(resp.body) != digest->second)
    return fmt::Errorf("the downloaded script %q for %q does not match its published digest", name, provider);
  script = std::move(resp.body);
  return {};
}

namespace {

// Writes the whole text into the socket; a reader that has gone away ends the writing quietly.
void feed(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

errors::Error RunScript(std::string_view script, const std::vector<std::string>& args, int& status) {
  status = 0;
  // A socket rather than a pipe, so that a shell that stops reading early cannot raise SIGPIPE.
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return fmt::Errorf("cannot start bash: %v", std::strerror(errno));
  std::vector<std::string> argv{"bash", "-s", "--"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, "bash", &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return fmt::Errorf("cannot start bash: %v", std::strerror(rc));
  }
  feed(fds[0], script);
  ::close(fds[0]);
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(ws)) {
    status = 128 + WTERMSIG(ws);
    return fmt::Errorf("signal: %v", strsignal(WTERMSIG(ws)));
  }
  status = WEXITSTATUS(ws);
  if (status != 0) return fmt::Errorf("exit status %d", status);
  return {};
}

}  // namespace skyherd::scripts
