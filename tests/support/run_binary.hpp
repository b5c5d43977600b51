#pragma once
// Runs the built skyherd binary as a child process with a given environment and input, and
// collects what it prints and its exit status.
#include <spawn.h>

#include <map>
#include <string>
#include <vector>

namespace skyherd::testing {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

struct RunOptions {
  std::map<std::string, std::string> env{};  // added to (or replacing) the test's environment
  std::vector<std::string> unset{};          // removed from the environment
  std::string input{};                       // standard input
  std::string binary{};                      // the program to run; empty: the built skyherd
  // Standard input, output and error on one pseudo-terminal: the input is typed ahead and
  // everything printed, the terminal's echo included, lands in `out`.
  bool terminal = false;
  std::vector<int> closed{};  // standard descriptors the program starts with closed
  // Standard output opened on this file (such as /dev/full) instead of collected in `out`.
  std::string outputFile{};
};

RunResult RunSkyherd(const std::vector<std::string>& args, const RunOptions& options = {});

// Starts the program of the options (the built skyherd by default) with their environment and
// the given file actions and attributes (may be null); gives an errno value, 0 on success.
int SpawnProgram(const std::vector<std::string>& args, const RunOptions& options,
                 const posix_spawn_file_actions_t& actions, const posix_spawnattr_t* attributes, pid_t& pid);

// A temporary folder removed at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace skyherd::testing
