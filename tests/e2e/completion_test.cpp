// The completion scripts end to end: each shell loads the script that `skyherd completion`
// prints and completes command lines by calling the built program back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/access_key_e2e.hpp"
#include "support/run_binary.hpp"
#include "support/terminal_session.hpp"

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

// As readline calls it: the part of the word that readline replaces is what follows the last
// blank, "=" or ":" in these lines. A Tab that puts nothing in is followed by a second one, which
// lists the candidates.
const Shell kBash{"bash", "--norc --noprofile", R"SH(
source <(skyherd completion bash)
complete_line() {
  COMP_LINE=$1; COMP_POINT=${#COMP_LINE}; COMPREPLY=(); COMP_TYPE=9
  __skyherd_complete skyherd "${1##*[ =:]}"
  if (( ${#COMPREPLY[@]} == 0 )); then COMP_TYPE=63; __skyherd_complete skyherd "${1##*[ =:]}"; fi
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
  words=(${(z)1}); [[ $1 == *' ' ]] && words+=(''); CURRENT=${#words}; PREFIX=${words[CURRENT]}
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

// A shell at a terminal, as a user has it: the completion script that the built program prints
// loaded, and the program on PATH behind a shell function that runs it for the completion
// requests only; for anything else it notes the arguments it got (each ended by a NUL, in
// $NOTES/args) and the command line as entered ($NOTES/line). The prompt is <ready>, a line that
// is not complete asks for more with <more>, and each command line entered is followed by <done>.
// It works in the empty folder $WORK, so that anything that ran leaves a file there.
struct LiveShell {
  std::string name;
  std::string rcFile;             // the start-up file, in the shell's own folder
  std::vector<std::string> args;  // @RC@: the start-up file
  std::string rc;
  // What shows that a command line is over: <done>, <more>, and for bash the next prompt too
  // (a line that history expansion refuses runs nothing and is not followed by <done>). zsh and
  // fish may show the prompt again while they complete.
  std::vector<std::string> ends;
};

const LiveShell kLiveShells[] = {
    {"bash",
     "rc",
     {"--noprofile", "--rcfile", "@RC@", "-i"},
     R"SH(
PS1='<ready>' PS2='<more>' PROMPT_COMMAND='printf "<done>"'
unset HISTFILE
source <(skyherd completion bash)
skyherd() {
  if [[ $1 == __complete* ]]; then command skyherd "$@"; return; fi
  printf '%s\0' "$@" > "$NOTES/args"
  local line
  line=$(HISTTIMEFORMAT= history 1)
  printf '%s' "${line#*[0-9]  }" > "$NOTES/line"
}
cd "$WORK"
)SH",
     {"<done>", "<more>", "<ready>"}},
    {"zsh",
     ".zshrc",
     {"-d", "-i"},
     R"SH(
PS1='<ready>' PS2='<more>'
precmd() { print -n '<done>' }
preexec() { print -rn -- "$1" > "$NOTES/line" }
autoload -U compinit && compinit -u -D
source <(skyherd completion zsh)
skyherd() {
  if [[ $1 == __complete* ]]; then command skyherd "$@"; return; fi
  printf '%s\0' "$@" > "$NOTES/args"
}
cd "$WORK"
)SH",
     {"<done>", "<more>"}},
    {"fish",
     "rc.fish",
     {"--no-config", "-i", "-C", "source @RC@"},
     R"SH(
function fish_prompt; printf '<ready>'; end
function fish_greeting; end
function __note_line --on-event fish_preexec; printf '%s' $argv > $NOTES/line; end
function __note_done --on-event fish_postexec; printf '<done>'; end
skyherd completion fish | source
function skyherd
  if string match -q -- '__complete*' $argv[1]; command skyherd $argv; return; end
  string join0 -- $argv > $NOTES/args
end
cd $WORK
)SH",
     {"<done>", "<more>"}},
};

// A value from the service completed on a command line of a shell at a terminal: the project
// names the service has, what the user types after "skyherd cluster show " before a Tab and
// after it before Enter, and the arguments after "cluster show" that the command gets.
struct ValueRow {
  std::vector<std::string> projects;
  std::string typed;
  std::string then;
  std::vector<std::string> args;
  // Shells that leave control characters raw on the line inside a quote the user opened (zsh
  // and fish do; their line editors show them as ^[ and the like): the line is not checked.
  std::set<std::string> rawInQuote = {};
  // Shells that put the value in wrong by design: not checked.
  std::set<std::string> skip = {};
};

const std::string kEscape = "e\x1b]0;TITLE\x07\x1b[2J", kE = "e\x1b";

const ValueRow kValueRows[] = {
    {{"My Project"}, "--project ", "", {"--project", "My Project"}},
    {{"$(touch x)"}, "--project ", "", {"--project", "$(touch x)"}},
    {{"`touch x`"}, "--project ", "", {"--project", "`touch x`"}},
    {{"a;touch x"}, "--project ", "", {"--project", "a;touch x"}},
    {{"x>f"}, "--project ", "", {"--project", "x>f"}},
    {{"x&&touch x"}, "--project ", "", {"--project", "x&&touch x"}},
    {{"x|touch x"}, "--project ", "", {"--project", "x|touch x"}},
    {{"$HOME"}, "--project ", "", {"--project", "$HOME"}},
    // fish 3.4 and later leave a leading ~ of a custom completion unescaped (its release notes:
    // so that the output of "complete -C" can be used in completions); see the quoted row below.
    {{"~root"}, "--project ", "", {"--project", "~root"}, {}, {"fish"}},
    {{"it's"}, "--project ", "", {"--project", "it's"}},
    {{"say \"hi\""}, "--project ", "", {"--project", "say \"hi\""}},
    {{kEscape}, "--project ", "", {"--project", kEscape}},
    {{"a!b"}, "--project ", "", {"--project", "a!b"}},
    {{"a\\b"}, "--project ", "", {"--project", "a\\b"}},
    {{"#x"}, "--project ", "", {"--project", "#x"}},
    {{"Z\xc3\xbcrich"}, "--project Z", "", {"--project", "Z\xc3\xbcrich"}},
    // What the user typed already: a quote left open, an escaped blank, the flag's "=".
    {{"My Project"}, "--project 'My", "", {"--project", "My Project"}},
    {{"My Project"}, "--project \"My", "", {"--project", "My Project"}},
    {{"My Project"}, "--project My\\ ", "", {"--project", "My Project"}},
    {{"My Project"}, "--project=My", "", {"--project=My Project"}},
    {{"it's"}, "--project='it", "", {"--project=it's"}},
    {{"~root"}, "--project '~r", "", {"--project", "~root"}},
    {{"$HOME"}, "--project '$H", "", {"--project", "$HOME"}},
    {{kEscape}, "--project 'e", "", {"--project", kEscape}, {"zsh", "fish"}},
    // Several candidates: the Tab puts in their common beginning, the user types the rest.
    {{"My Project A", "My Project B"}, "--project My", "A", {"--project", "My Project A"}},
    {{kE + "1", kE + "2"}, "--project ", "2", {"--project", kE + "2"}},
    {{"ab", "ac"}, "--project a", "c", {"--project", "ac"}},
};

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string shown(const std::vector<std::string>& args) {
  std::string out;
  for (const auto& a : args) out += (out.empty() ? "" : " ") + nlohmann::json(a).dump();
  return out;
}

class CompletionLiveE2E : public AccessKeyE2E {
 protected:
  void SetUp() override { SetUpWithProjects(R"({"data":[]})"); }

  void serve(const std::vector<std::string>& names) {
    auto data = nlohmann::json::array();
    for (std::size_t i = 0; i < names.size(); ++i)
      data.push_back({{"projectId", "prj" + std::to_string(i)}, {"projectName", names[i]}});
    svc.On("GET", "/api/v3/projects", fake::Json(200, nlohmann::json{{"data", data}}.dump()));
  }
};

// Whatever a completion puts on the command line reads back as the value from the service, as
// one word, and runs nothing; control characters are not put there raw. In bash, zsh and fish
// each at a terminal, row by row (the three at once); a shell that is not installed is left out.
TEST_F(CompletionLiveE2E, ServiceValuesReadBackAsOneWordThatRunsNothing) {
  namespace fs = std::filesystem;
  struct Live {
    const LiveShell* shell;
    fs::path notes, work;
    std::unique_ptr<TerminalSession> session;
  };
  std::vector<Live> lives;
  const std::string path = fs::path(SKYHERD_BINARY).parent_path().string() + ":" + std::getenv("PATH");
  for (const auto& shell : kLiveShells) {
    const std::string program = findProgram(shell.name);
    if (program.empty()) continue;
    const fs::path folder = fs::path(home.path()) / ("shell-" + shell.name);
    Live live{&shell, folder / "notes", folder / "work", nullptr};
    fs::create_directories(live.notes);
    fs::create_directories(live.work);
    std::ofstream(folder / shell.rcFile) << shell.rc;
    std::vector<std::string> args;
    for (auto a : shell.args) {
      if (auto at = a.find("@RC@"); at != std::string::npos) a.replace(at, 4, (folder / shell.rcFile).string());
      args.push_back(a);
    }
    RunOptions o = options();
    o.binary = program;
    o.env["HOME"] = folder.string();
    o.env["ZDOTDIR"] = folder.string();
    o.env["TERM"] = "xterm";
    o.env["LC_ALL"] = "C.UTF-8";
    o.env["PATH"] = path;
    o.env["NOTES"] = live.notes.string();
    o.env["WORK"] = live.work.string();
    live.session = std::make_unique<TerminalSession>(args, o);
    ASSERT_TRUE(live.session->waitFor("<ready>")) << shell.name << ": " << live.session->output();
    lives.push_back(std::move(live));
  }
  if (lives.empty()) GTEST_SKIP() << "none of bash, zsh and fish is installed";

  for (const auto& row : kValueRows) {
    serve(row.projects);
    std::vector<std::size_t> from;
    for (auto& live : lives) {
      fs::remove(live.notes / "args");
      fs::remove(live.notes / "line");
      from.push_back(live.session->output().size());
      live.session->type("skyherd cluster show " + row.typed + "\t" + row.then + "\r");
    }
    std::vector<std::string> expected{"cluster", "show"};
    expected.insert(expected.end(), row.args.begin(), row.args.end());
    for (std::size_t i = 0; i < lives.size(); ++i) {
      auto& live = lives[i];
      const std::string& name = live.shell->name;
      const std::string what = name + ": " + shown(row.projects) + ", typed " + shown({row.typed, row.then});
      std::size_t at = 0;
      int got = live.session->waitForAny(live.shell->ends, from[i], &at);
      ASSERT_GE(got, 0) << what << "\n" << live.session->output().substr(from[i]);
      if (got == 1) {  // the line was left open: cancel it
        ADD_FAILURE() << what << ": the line was left open\n" << live.session->output().substr(from[i]);
        live.session->type("\x03");
        ASSERT_GE(live.session->waitForAny({"<done>"}, at, &at), 0) << what;
      }
      if (got == 2) ADD_FAILURE() << what << ": the line did not run\n" << live.session->output().substr(from[i]);
      ASSERT_GE(live.session->waitForAny({"<ready>"}, at), 0) << what;

      std::vector<std::string> args;
      std::string notes = readFile(live.notes / "args");
      for (std::size_t start = 0, end; (end = notes.find('\0', start)) != std::string::npos; start = end + 1)
        args.push_back(notes.substr(start, end - start));
      const std::string line = readFile(live.notes / "line");
      std::vector<std::string> ran;
      for (const auto& entry : fs::directory_iterator(live.work)) {
        ran.push_back(entry.path().filename().string());
        fs::remove_all(entry.path());  // the folder itself stays: the shell works in it
      }
      if (row.skip.count(name)) continue;

      EXPECT_EQ(shown(args), shown(expected)) << what << "\nline: " << shown({line});
      EXPECT_EQ(shown(ran), "") << what << ": something ran\nline: " << shown({line});
      if (!row.rawInQuote.count(name)) {
        bool raw = std::any_of(line.begin(), line.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
        EXPECT_FALSE(raw) << what << ": a control character on the line " << shown({line});
      }
    }
  }
}

}  // namespace
}  // namespace skyherd::testing
