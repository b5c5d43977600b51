// The completion scripts end to end: each shell loads the script that `skyherd completion`
// prints and completes command lines by calling the built program back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_binary.hpp"

namespace skyherd::testing {
namespace {

// The path of a program on PATH, or "" when there is none.
std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    auto candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// One shell: how it runs a script file without the user's start-up files, what the script
// does before the first line, and how it completes one line (the line is in $1 or $argv[1]).
struct Shell {
  std::string name;
  std::string options;
  std::string prologue;
};

const Shell kBash{"bash", "--norc --noprofile", R"SH(
source <(skyherd completion bash)
complete_line() {
  COMP_LINE=$1; COMP_POINT=${#COMP_LINE}; COMPREPLY=()
  __skyherd_complete
  (( ${#COMPREPLY[@]} )) && printf '%s\n' "${COMPREPLY[@]}"
  echo ---
}
)SH"};

// Outside a completion widget zsh cannot add matches: the completion system's functions that
// the script calls print what they are given instead.
const Shell kZsh{"zsh", "-f", R"SH(
compdef() { }
_describe() { [[ $1 == -V ]] && shift; print -rl -- "${(@P)2}"; print -r -- "options: ${@[3,-1]}" }
_files() { print -r -- "files $*" }
eval "$(skyherd completion zsh)"
complete_line() {
  words=(${(z)1}); [[ $1 == *' ' ]] && words+=(''); CURRENT=${#words}
  _skyherd
  echo ---
}
)SH"};

const Shell kFish{"fish", "--no-config", R"SH(
skyherd completion fish | source
function complete_line
  complete -C $argv[1]
  echo ---
end
)SH"};

class CompletionE2E : public ::testing::Test {
 protected:
  // The completion of each line, in order, in the given shell; skips when it is missing.
  std::vector<std::string> complete(const Shell& shell, const std::vector<std::string>& lines) {
    std::string program = findProgram(shell.name);
    if (program.empty()) return {};
    std::string script = "export APPDATA=" + quoted(home.path()) +
                         "\nexport PATH=" + quoted(std::filesystem::path(SKYHERD_BINARY).parent_path().string()) +
                         ":\"$PATH\"\n" + shell.prologue;
    for (const auto& line : lines) script += "complete_line " + quoted(line) + "\n";
    const std::string file = home.path() + "/complete." + shell.name;
    std::ofstream(file) << script;

    std::string out;
    FILE* pipe = ::popen((program + " " + shell.options + " " + file + " 2>&1").c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << out;

    std::vector<std::string> results;
    for (std::size_t start = 0, end; (end = out.find("---\n", start)) != std::string::npos; start = end + 4)
      results.push_back(out.substr(start, end - start));
    EXPECT_EQ(results.size(), lines.size()) << out;
    return results;
  }
  void expectCompletions(const Shell& shell, const std::vector<std::pair<std::string, std::string>>& cases) {
    if (findProgram(shell.name).empty()) GTEST_SKIP() << shell.name << " is not installed";
    std::vector<std::string> lines;
    for (const auto& c : cases) lines.push_back(c.first);
    auto results = complete(shell, lines);
    for (std::size_t i = 0; i < cases.size() && i < results.size(); ++i)
      EXPECT_EQ(results[i], cases[i].second) << shell.name << ": " << cases[i].first;
  }
  TempFolder home;
};

TEST_F(CompletionE2E, Bash) {
  expectCompletions(kBash, {
                               {"skyherd clu", "cluster\n"},
                               {"skyherd config list --output ", "table\njson\nyaml\nxml\n"},
                               {"skyherd config list --output=y", "yaml\n"},
                               {"skyherd config list -o j", "json\n"},
                               {"skyherd config get output", "output_mode\n"},
                               {"skyherd completion p", "powershell\n"},
                               {"skyherd co",
                                "config      (Manages configuration settings for skyherd tool)\n"
                                "completion  (Generates shell completion scripts for the tool, to help users...)\n"},
                               {"skyherd nothing-here ", ""},
                           });
}

TEST_F(CompletionE2E, Zsh) {
  expectCompletions(
      kZsh, {
                {"skyherd clu", "cluster:Commands to manage database cluster resources\noptions: -P \n"},
                {"skyherd config list --output ", "table\njson\nyaml\nxml\noptions: -P \n"},
                {"skyherd config list --output=y", "yaml\noptions: -P --output=\n"},
                {"skyherd config se", "set:Update configuration with a value for the given property\noptions: -P \n"},
            });
}

TEST_F(CompletionE2E, Fish) {
  expectCompletions(kFish, {
                               {"skyherd clu", "cluster\tCommands to manage database cluster resources\n"},
                               {"skyherd config list --output ", "json\ntable\nxml\nyaml\n"},
                               {"skyherd config list --output=y", "--output=yaml\n"},
                               {"skyherd completion b", "bash\n"},
                           });
}

// `completion` passes the root's checks of the credentials file; the hidden completion
// commands skip them, so completing keeps working.
TEST_F(CompletionE2E, OnlyTheHiddenCommandsSkipTheCredentialsFileCheck) {
  RunOptions options{.env = {{"APPDATA", home.path()}}};
  auto r = RunSkyherd({"completion", "bash"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# bash completion for skyherd ", 0), 0u);
  const std::string creds = home.path() + "/Norvale/.nrvl-cli/credentials.json";
  std::filesystem::permissions(creds, std::filesystem::perms(0644));

  r = RunSkyherd({"completion", "bash"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "the perm of \"" + creds + "\" must be \"384\"\n");
  r = RunSkyherd({"__complete", "completion", "z"}, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "zsh\n:4\n");
  r = RunSkyherd({"__completeNoDesc", "con"}, options);
  EXPECT_EQ(r.out, "config\n:4\n");
}

}  // namespace
}  // namespace skyherd::testing
