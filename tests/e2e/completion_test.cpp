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

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}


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
// loaded, and on PATH a stand-in "skyherd" that hands the completion requests (and `completion`)
// to the built program and for anything else notes the arguments it got (each ended by a NUL, in
// notes/args beside its folder); the shell notes the command line as entered ($NOTES/line). The
// prompt is <ready>, a line that is not complete asks for more with <more>, and each command line
// entered is followed by <done>. It works in the empty folder $WORK, so that anything that ran
// leaves a file there. @SETTINGS@ in the start-up file: what a test sets up after that.
struct LiveShell {
  std::string name;
  std::string program;
  std::string rcFile;             // the start-up file, in the shell's own folder
  std::vector<std::string> args;  // @RC@: the start-up file
  std::string rc;
  // What shows that a command line is over: <done>, <more>, and for bash the next prompt too
  // (a line that history expansion refuses runs nothing and is not followed by <done>). zsh and
  // fish may show the prompt again while they complete.
  std::vector<std::string> ends;
  std::string needs = {};  // a file the shell's set-up reads: without it the shell is left out
};

const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

const std::string kBashRc = R"SH(
PS1='<ready>' PS2='<more>'
unset HISTFILE
__note_line() { local line; line=$(HISTTIMEFORMAT= history 1); printf '%s' "${line#*[0-9]  }" > "$NOTES/line"; }
PROMPT_COMMAND='__note_line; printf "<done>"'
@PACKAGE@
source <(skyherd completion bash)
cd "$WORK"
@SETTINGS@
)SH";

std::string bashRc(const std::string& package) {
  std::string rc = kBashRc;
  rc.replace(rc.find("@PACKAGE@"), 9, package);
  return rc;
}

const LiveShell kLiveShells[] = {
    {"bash", "bash", "rc", {"--noprofile", "--rcfile", "@RC@", "-i"}, bashRc(""), {"<done>", "<more>", "<ready>"}},
    // As most users have it: the bash-completion package loaded first, with its completion of
    // wrapper commands (command, nice, sudo, xargs, ...).
    {"bash+bash-completion",
     "bash",
     "rc",
     {"--noprofile", "--rcfile", "@RC@", "-i"},
     bashRc("source " + kBashCompletion),
     {"<done>", "<more>", "<ready>"},
     kBashCompletion},
    {"zsh",
     "zsh",
     ".zshrc",
     {"-d", "-i"},
     R"SH(
PS1='<ready>' PS2='<more>'
precmd() { print -n '<done>' }
preexec() { print -rn -- "$1" > "$NOTES/line" }
autoload -U compinit && compinit -u -D
source <(skyherd completion zsh)
cd "$WORK"
@SETTINGS@
)SH",
     {"<done>", "<more>"}},
    {"fish",
     "fish",
     "rc.fish",
     {"--no-config", "-i", "-C", "source @RC@"},
     R"SH(
function fish_prompt; printf '<ready>'; end
function fish_greeting; end
function __note_line --on-event fish_preexec; printf '%s' $argv > $NOTES/line; end
function __note_done --on-event fish_postexec; printf '<done>'; end
skyherd completion fish | source
cd $WORK
@SETTINGS@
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

  struct Live {
    const LiveShell* shell;
    std::filesystem::path notes, work;
    std::unique_ptr<TerminalSession> session;
  };

  // The shell at a terminal in a folder of its own (`tag` tells shells of one kind apart), with
  // `settings` run after the start-up file; null when the shell is not installed.
  std::unique_ptr<Live> start(const LiveShell& shell, const std::string& settings = "", const std::string& tag = "") {
    namespace fs = std::filesystem;
    const std::string program = findProgram(shell.program);
    if (program.empty() || (!shell.needs.empty() && !fs::exists(shell.needs))) return nullptr;
    const fs::path folder = fs::path(home.path()) / ("shell-" + shell.name + tag);
    auto live = std::make_unique<Live>(Live{&shell, folder / "notes", folder / "work", nullptr});
    fs::create_directories(live->notes);
    fs::create_directories(live->work);
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "skyherd")
        << "#!/bin/bash\ncase ${1-} in __complete*|completion) exec " << quoted(SKYHERD_BINARY)
        << " \"$@\" ;; esac\nprintf '%s\\0' \"$@\" > \"${0%/*}/../notes/args\"\n";
    fs::permissions(folder / "bin" / "skyherd", fs::perms::owner_all);
    std::string rc = shell.rc;
    rc.replace(rc.find("@SETTINGS@"), 10, settings);
    std::ofstream(folder / shell.rcFile) << rc;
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
    o.env["PATH"] = (folder / "bin").string() + ":" + std::getenv("PATH");
    o.env["NOTES"] = live->notes.string();
    o.env["WORK"] = live->work.string();
    live->session = std::make_unique<TerminalSession>(args, o);
    EXPECT_TRUE(live->session->waitFor("<ready>")) << shell.name << ": " << live->session->output();
    return live;
  }

  // What the last command line ran: the arguments the stand-in got, the line as entered, and the
  // files that appeared in the work folder (removed again).
  struct Ran {
    std::vector<std::string> args;
    std::string line;
    std::vector<std::string> files;
  };
  static Ran ran(Live& live) {
    namespace fs = std::filesystem;
    Ran out;
    std::string notes = readFile(live.notes / "args");
    for (std::size_t start = 0, end; (end = notes.find('\0', start)) != std::string::npos; start = end + 1)
      out.args.push_back(notes.substr(start, end - start));
    out.line = readFile(live.notes / "line");
    for (const auto& entry : fs::directory_iterator(live.work)) {
      out.files.push_back(entry.path().filename().string());
      fs::remove_all(entry.path());  // the folder itself stays: the shell works in it
    }
    fs::remove(live.notes / "args");
    fs::remove(live.notes / "line");
    return out;
  }

  // Waits until the command line typed after offset `from` is over and the next prompt shows;
  // false (with a failure) when it was left open or did not run.
  bool lineOver(Live& live, std::size_t from, const std::string& what) {
    std::size_t at = 0;
    int got = live.session->waitForAny(live.shell->ends, from, &at);
    if (got < 0) {
      ADD_FAILURE() << what << ": no prompt\n" << live.session->output().substr(from);
      return false;
    }
    if (got == 1) {  // the line was left open: cancel it
      ADD_FAILURE() << what << ": the line was left open\n" << live.session->output().substr(from);
      live.session->type("\x03");
      live.session->waitForAny({"<done>"}, at, &at);
    }
    if (got == 2) ADD_FAILURE() << what << ": the line did not run\n" << live.session->output().substr(from);
    EXPECT_GE(live.session->waitForAny({"<ready>"}, at), 0) << what;
    return got == 0;
  }
};

// Whatever a completion puts on the command line reads back as the value from the service, as
// one word, and runs nothing; control characters are not put there raw. In bash, zsh and fish
// each at a terminal, row by row (the three at once); a shell that is not installed is left out.
TEST_F(CompletionLiveE2E, ServiceValuesReadBackAsOneWordThatRunsNothing) {
  std::vector<std::unique_ptr<Live>> lives;
  for (const auto& shell : kLiveShells)
    if (auto live = start(shell)) lives.push_back(std::move(live));
  if (lives.empty()) GTEST_SKIP() << "none of bash, zsh and fish is installed";

  for (const auto& row : kValueRows) {
    serve(row.projects);
    std::vector<std::size_t> from;
    for (auto& live : lives) {
      from.push_back(live->session->output().size());
      live->session->type("skyherd cluster show " + row.typed + "\t" + row.then + "\r");
    }
    std::vector<std::string> expected{"cluster", "show"};
    expected.insert(expected.end(), row.args.begin(), row.args.end());
    for (std::size_t i = 0; i < lives.size(); ++i) {
      auto& live = *lives[i];
      const std::string& name = live.shell->name;
      const std::string what = name + ": " + shown(row.projects) + ", typed " + shown({row.typed, row.then});
      lineOver(live, from[i], what);
      const Ran r = ran(live);
      if (row.skip.count(live.shell->program)) continue;

      EXPECT_EQ(shown(r.args), shown(expected)) << what << "\nline: " << shown({r.line});
      EXPECT_EQ(shown(r.files), "") << what << ": something ran\nline: " << shown({r.line});
      if (!row.rawInQuote.count(live.shell->program)) {
        bool raw = std::any_of(r.line.begin(), r.line.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
        EXPECT_FALSE(raw) << what << ": a control character on the line " << shown({r.line});
      }
    }
  }
}

// bash as people set it up: readline's show-all settings, wrapper commands that bash-completion
// completes through, the cursor moved left, and shell options and traps of the user's own. One
// Tab, then the rest of the line and Enter: the command gets exactly the arguments, nothing else
// ran, and the shell printed no error and is still there.
struct TabRow {
  std::string settings;  // run when the shell starts
  std::vector<std::string> projects;
  std::string typed;  // before the Tab, "skyherd" and what stands before it included
  std::string then;   // after the Tab, before Enter
  std::vector<std::string> args;
  std::string listed = {};  // what the one Tab shows (a listing of candidates)
  bool wrapper = false;     // completed through bash-completion: left out without it
};

// "@BIN@" in what is typed: the folder of the stand-in skyherd (sudo looks for programs on a path
// of its own). A row with it is left out where sudo is not installed.
const std::string kBin = "@BIN@";

const std::string kLeft13(13, '\x02');  // Ctrl-B: the cursor one character to the left
const std::string kShowAll = "bind 'set show-all-if-ambiguous on'", kUnmodified = "bind 'set show-all-if-unmodified on'";
const std::string kErrexit = "set -euE; trap 'echo TRAPPED' ERR", kGlobs = "shopt -s failglob nocasematch";

const TabRow kTabRows[] = {
    {kShowAll, {}, "skyherd config list --output ", "json", {"config", "list", "--output", "json"}, "table"},
    {kShowAll, {"proj-alpha", "proj-beta"}, "skyherd cluster show --project p", "beta",
     {"cluster", "show", "--project", "proj-beta"}, "proj-alpha"},
    {kShowAll, {"My Project A", "My Project B"}, "skyherd cluster show --project 'My", "B",
     {"cluster", "show", "--project", "My Project B"}, "My Project 'A"},
    {kUnmodified, {}, "skyherd config list --output ", "yaml", {"config", "list", "--output", "yaml"}, "table"},
    {kUnmodified, {"proj-alpha", "proj-beta"}, "skyherd cluster show --project proj-", "alpha",
     {"cluster", "show", "--project", "proj-alpha"}, "proj-beta"},
    {kUnmodified, {"proj-alpha", "proj-beta"}, "skyherd cluster show --project p", "alpha",
     {"cluster", "show", "--project", "proj-alpha"}},
    // Behind wrapper commands, bash-completion hands the function a word of its own in $2.
    {"", {"a:b1"}, "command skyherd cluster show --project a:", "", {"cluster", "show", "--project", "a:b1"}, "", true},
    {"", {"k=v1"}, "nohup skyherd cluster show --project k=", ">/dev/null 2>&1",
     {"cluster", "show", "--project", "k=v1"}, "", true},
    {"", {"a:b1"}, "nice skyherd cluster show --project=a:", "", {"cluster", "show", "--project=a:b1"}, "", true},
    {"", {"a:b1", "a:b2"}, "time skyherd cluster show --project a:", "2", {"cluster", "show", "--project", "a:b2"},
     "", true},
    {"", {"a:b1"}, "sudo " + kBin + "/skyherd cluster show --project a:", "", {"cluster", "show", "--project", "a:b1"},
     "", true},
    {"", {"My Project"}, "xargs skyherd cluster show --project My", "</dev/null",
     {"cluster", "show", "--project", "My Project"}, "", true},
    {"", {"P1"}, "command skyherd cluster show --out --project P1" + kLeft13, "\x05",
     {"cluster", "show", "--output", "--project", "P1"}, "", true},
    {kShowAll, {"proj-alpha", "proj-beta"}, "command skyherd cluster show --project p", "beta",
     {"cluster", "show", "--project", "proj-beta"}, "proj-alpha", true},
    {"", {"P1"}, "skyherd cluster show --out --project P1" + kLeft13, "\x05",
     {"cluster", "show", "--output", "--project", "P1"}},
    // Shell options and traps: the Tab ends nothing and prints nothing; the line is then
    // erased (Ctrl-U) and another one runs.
    {kErrexit, {"x"}, "skyherd cluster create --config-file ~/", "\x15skyherd ok", {"ok"}},
    {kErrexit, {"x"}, "skyherd cluster show --project $HOME", "\x15skyherd ok", {"ok"}},
    {kErrexit, {"x"}, "skyherd cluster show --project \"$", "\x15skyherd ok", {"ok"}},
    {kErrexit, {"x"}, "skyherd cluster show --project x*", "\x15skyherd ok", {"ok"}},
    {kErrexit, {"a:b1"}, "command skyherd cluster show --project a:", "", {"cluster", "show", "--project", "a:b1"}, "",
     true},
    {kGlobs, {"x"}, "skyherd cluster create --config-file ~/", "\x15skyherd ok", {"ok"}},
    {kGlobs, {"X*"}, "skyherd cluster show --project x*", "\x15skyherd ok", {"ok"}},
    {kGlobs, {"Abc"}, "skyherd cluster show --project A", "", {"cluster", "show", "--project", "Abc"}},
};

TEST_F(CompletionLiveE2E, BashTabUnderReadlineSettingsWrappersAndShellOptions) {
  std::vector<std::unique_ptr<Live>> lives;  // one per kind of bash and settings
  std::vector<std::string> settingsOf;
  for (const auto& shell : kLiveShells) {
    if (shell.program != "bash") continue;
    std::vector<std::string> seen;
    for (const auto& row : kTabRows) {
      if (std::find(seen.begin(), seen.end(), row.settings) != seen.end()) continue;
      seen.push_back(row.settings);
      if (auto live = start(shell, row.settings, "-" + std::to_string(seen.size()))) {
        lives.push_back(std::move(live));
        settingsOf.push_back(row.settings);
      }
    }
  }
  if (lives.empty()) GTEST_SKIP() << "bash is not installed";

  for (const auto& row : kTabRows) {
    serve(row.projects);
    for (std::size_t i = 0; i < lives.size(); ++i) {
      auto& live = *lives[i];
      const bool package = !live.shell->needs.empty();
      if (settingsOf[i] != row.settings || (row.wrapper && !package)) continue;
      std::string typed = row.typed;
      if (auto at = typed.find(kBin); at != std::string::npos) {
        if (findProgram("sudo").empty()) continue;
        typed.replace(at, kBin.size(), (live.notes.parent_path() / "bin").string());
      }
      const std::string what = live.shell->name + " (" + row.settings + "): " + shown(row.projects) + ", typed " +
                               shown({row.typed, row.then});
      std::size_t from = live.session->output().size(), at = from;
      live.session->type(typed + "\t");
      if (!row.listed.empty()) {  // the listing, then the prompt and the line again below it
        EXPECT_GE(live.session->waitForAny({row.listed}, from, &at), 0) << what << ": not listed at once";
        EXPECT_GE(live.session->waitForAny({"<ready>"}, at, &at), 0) << what;
        at += 7;
      }
      live.session->type(row.then + "\r");
      lineOver(live, at, what);
      const Ran r = ran(live);
      EXPECT_EQ(shown(r.args), shown(row.args)) << what << "\nline: " << shown({r.line});
      EXPECT_EQ(shown(r.files), "") << what << ": something ran\nline: " << shown({r.line});
      const std::string out = live.session->output().substr(from);
      for (const char* error : {"TRAPPED", "bash:", "syntax error", "unbound variable", "No match"})
        EXPECT_EQ(out.find(error), std::string::npos) << what << ": " << error << "\n" << out;
    }
  }
  for (auto& live : lives) {  // every shell is still there
    const std::size_t from = live->session->output().size();
    live->session->type("exit 7\r");
    EXPECT_EQ(live->session->finish(), 7) << live->shell->name << "\n" << live->session->output().substr(from);
  }
}

}  // namespace
}  // namespace skyherd::testing
