/*
 * Starts the program with posix_spawn and collects what it prints. RunSkyherd wires the child's
 * standard streams either to three pipes, which it pumps with poll, or to one pseudo-terminal in
 * runOnTerminal; both paths drain the output and then reap the child with exitStatus. SpawnProgram
 * builds argv and an environment from the test's own environment and the RunOptions, and spawn
 * adds the descriptors the options want closed. TempFolder makes a private directory under the
 * system temp path and deletes it with its contents when it goes out of scope.
 */
#include "support/run_binary.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace skyherd::testing {
namespace {

// Copies the current environment into a sorted map, applies the removals before the additions so a
// name in both ends up set, then flattens it to "name=value" strings.
std::vector<std::string> buildEnv(const RunOptions& o) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    auto eq = kv.find('=');
    if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  for (const auto& name : o.unset) env.erase(name);
  for (const auto& [k, v] : o.env) env[k] = v;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// posix_spawn returns an errno value instead of setting errno, so rc itself is passed to strerror.
void check(int rc, const char* what) {
  if (rc != 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(rc));
}

}  // namespace

int SpawnProgram(const std::vector<std::string>& args, const RunOptions& options,
                 const posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes, pid_t& pid) {
  const std::string program = options.binary.empty() ? SKYHERD_BINARY : options.binary;
  std::vector<std::string> argvS{program};
  argvS.insert(argvS.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvS) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto envS = buildEnv(options);
  std::vector<char*> envp;
  for (auto& e : envS) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argvS and envS own the strings that argv and envp point into and outlive this call.
  // posix_spawn does not search PATH, so the program must be given as a path.
  return posix_spawn(&pid, program.c_str(), &actions, attributes, argv.data(), envp.data());
}

namespace {

int spawn(const std::vector<std::string>& args, const RunOptions& options, posix_spawn_file_actions_t& actions,
          pid_t& pid) {
  // File actions run in order and these closes come after the dup2 actions, so with closed {0} the
  // child starts with standard input closed.
  for (int fd : options.closed) posix_spawn_file_actions_addclose(&actions, fd);
  return SpawnProgram(args, options, actions, nullptr, pid);
}

int exitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal reports 128 plus the signal number: SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The child's standard streams on one pseudo-terminal: the input is typed ahead, everything
// the child prints (and the terminal's echo) lands in `out`.
RunResult runOnTerminal(const std::vector<std::string>& args, const RunOptions& options) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclose(&actions, master);
  posix_spawn_file_actions_addclose(&actions, slave);
  pid_t pid;
  int rc = spawn(args, options, actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the slave is closed so that read on the master stops (returns 0 or an
  // error) once every slave copy in the child is closed.
  close(slave);
  if (rc != 0) close(master);
  check(rc, "posix_spawn");
  // The whole input is written at once, before any output is read.
  if (!options.input.empty() && write(master, options.input.data(), options.input.size()) < 0)
    throw std::runtime_error("write to the terminal");
  RunResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
  close(master);
  result.status = exitStatus(pid);
  return result;
}

}  // namespace

RunResult RunSkyherd(const std::vector<std::string>& args, const RunOptions& options) {
  if (options.terminal) return runOnTerminal(args, options);
  signal(SIGPIPE, SIG_IGN);  // the child may exit before reading all its input
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The pipes' original descriptors are closed in the child after the dup2 actions, so stray
  // copies of the write ends cannot keep the reads from reaching end of file.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  // Opening on descriptor 1 replaces the pipe; it has no O_CREAT, so the file must already exist.
  // out[0] then reaches end of file at once.
  if (!options.outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, options.outputFile.c_str(), O_WRONLY, 0);

  pid_t pid;
  int rc = spawn(args, options, actions, pid);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends so its reads see end of file when the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  check(rc, "posix_spawn");

  // Feed the input and drain both outputs together so that no pipe fills up.
  RunResult result;
  std::size_t written = 0;
  int inFd = in[1];
  // With no input, stdin is closed at once so the child reads end of file.
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  std::vector<pollfd> fds;
  while (true) {
    fds.clear();
    if (out[0] >= 0) fds.push_back({out[0], POLLIN, 0});
    if (err[0] >= 0) fds.push_back({err[0], POLLIN, 0});
    if (inFd >= 0) fds.push_back({inFd, POLLOUT, 0});
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) break;
    for (auto& p : fds) {
      if (!p.revents) continue;
      if (p.fd == inFd) {
        ssize_t n = write(inFd, options.input.data() + written, options.input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // A partial write advances written. A failed write, such as EPIPE when the child has
        // closed its stdin, closes the input instead of raising SIGPIPE.
        if (n <= 0 || written == options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[4096];
      ssize_t n = read(p.fd, buf, sizeof buf);
      std::string& sink = p.fd == out[0] ? result.out : result.err;
      if (n > 0) {
        sink.append(buf, static_cast<std::size_t>(n));
      } else {
        // End of file or a read error closes that stream and drops it from the next poll.
        close(p.fd);
        (p.fd == out[0] ? out[0] : err[0]) = -1;
      }
    }
  }
  result.status = exitStatus(pid);
  return result;
}

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "skyherd-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in tmpl in place with a unique name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace skyherd::testing
