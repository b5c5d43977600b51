#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cli/command.hpp"

namespace skyherd::cli {
namespace {

namespace fs = std::filesystem;

// A stand-in program "prog" in a temporary folder: it records its arguments and prints a
// prepared completion answer. The scripts run in real shells against it.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skyherd-scripts-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    write("prog",
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
          "cat \"$(dirname \"$0\")/answer\"\n");
    fs::permissions(dir_ / "prog", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
  }

  // COMPREPLY after the function runs for the command line `line` with the cursor at its end,
  // as readline calls it (`text` in $2), or as another function does; each entry in [...]. The
  // stand-in program answers `answer`, as the program answers the bash request.
  std::string bash(const std::string& answer, const std::string& line, const std::string& text, int type = 9,
                   const std::string& options = "", bool byFunction = false) {
    write("answer", answer);
    write("script.bash", BashCompletion("prog", true));
    write("line", line);
    write("text", text);
    write("run.bash", options + "\nsource ./script.bash\n"
                      "COMP_LINE=$(< line) COMP_POINT=${#COMP_LINE} COMP_TYPE=" + std::to_string(type) + "\n" +
                      (byFunction ? "wrapper() { __prog_complete ./prog \"$(< text)\"; }; wrapper\n"
                                  : "__prog_complete ./prog \"$(< text)\"\n") +
                      "printf '[%s]\\n' \"${COMPREPLY[@]}\"\necho alive\n");
    return run("cd " + dir_.string() + " && COLUMNS=60 LC_ALL=C.UTF-8 bash --norc --noprofile run.bash 2>&1");
  }

  fs::path dir_;
};

// The script hands the program the line up to the cursor and readline's state, and puts what it
// answers in place as it is.
TEST_F(ScriptTest, BashPassesTheLineAndTakesTheAnswer) {
  EXPECT_EQ(bash("words nospace\nMy\\ Project\n", "./prog -P 'a b' M", "M"), "[My\\ Project]\nalive\n");
  EXPECT_EQ(read("args"), std::string("__completeBash\n1\n9\n60\nx \t\n\"'@><=;|&(:\n+M\n./prog -P 'a b' M\n"));
  // Called by another function (a wrapper command's completion), $2 is not readline's.
  bash("words\n", "./prog x", "x", 63, "", true);
  EXPECT_EQ(read("args"), std::string("__completeBash\n1\n63\n60\nx \t\n\"'@><=;|&(:\n-\n./prog x\n"));
  EXPECT_EQ(bash("", "./prog x", "x"), "[]\nalive\n");
  write("sub.yaml", ""), write("sub.txt", ""), fs::create_directory(dir_ / "subdir");
  EXPECT_EQ(bash("files filenames\nsub\nyaml\n", "./prog -f sub", "sub"), "[sub.yaml]\n[subdir]\nalive\n");
  EXPECT_EQ(bash("dirs filenames\nsub\n", "./prog -f sub", "sub"), "[subdir]\nalive\n");
}

// No Tab ends the user's shell or prints an error, whatever the shell's options and traps.
TEST_F(ScriptTest, BashKeepsTheUsersShellOptions) {
  for (const std::string options : {"set -euE; trap 'echo TRAPPED' ERR", "shopt -s failglob nocasematch nullglob",
                                    "set -o posix; IFS=:"}) {
    for (const auto& [answer, reply] : std::vector<std::pair<std::string, std::string>>{
             {"", "[]"}, {"words\n", "[]"}, {"words nospace nosort\n*\n", "[*]"}, {"files\n", "[]"}, {"dirs\n[a]*\n", "[]"}})
      EXPECT_EQ(bash(answer, "./prog x*", "x*", 9, options), reply + "\nalive\n") << options << ": " << answer;
    EXPECT_EQ(bash("words\n", "./prog x", "x", 9, options + "; rm() { echo no; }"), "[]\nalive\n") << options;
  }
  write("prog", "#!/bin/sh\nexit 3\n");
  EXPECT_EQ(bash("", "./prog x", "x", 9, "set -euE; trap 'echo TRAPPED' ERR"), "[]\nalive\n");
}

TEST_F(ScriptTest, FishFiltersAndKeepsFlagPrefix) {
  if (system("command -v fish >/dev/null 2>&1") != 0) GTEST_SKIP() << "no fish";
  write("script.fish", FishCompletion("prog", true));
  auto fish = [&](const std::string& answer, const std::string& line) {
    write("answer", answer);
    return run("cd " + dir_.string() + " && PATH=" + dir_.string() +
               ":$PATH fish --no-config -c 'source ./script.fish; complete -C\"" + line + "\"' 2>&1");
  };
  EXPECT_EQ(fish("cluster\tManage clusters\nconfig\tConfigure\n:4\n", "prog clu"), "cluster\tManage clusters\n");
  EXPECT_EQ(fish("json\nyaml\n:4\n", "prog show --output=j"), "--output=json\n");
  EXPECT_EQ(read("args"), "__complete\nshow\n--output=j\n");
  // File names when the program wants them (and gives nothing), else nothing.
  EXPECT_EQ(fish(":0\n", "prog scr"), "script.fish\n");
  EXPECT_EQ(fish(":4\n", "prog scr"), "");
  EXPECT_EQ(fish("script\n:1\n", "prog scr"), "");
  // The candidates pass through a global variable, which the completion takes away again.
  write("answer", "cluster\nconfig\n:4\n");
  EXPECT_EQ(run("cd " + dir_.string() + " && PATH=" + dir_.string() +
                ":$PATH fish --no-config -c 'source ./script.fish; complete -C\"prog c\"; "
                "set -q __prog_results; and echo left behind' 2>&1"),
            "cluster\nconfig\n");
}

// The completion system's helpers are stubbed: _describe prints what it was given.
TEST_F(ScriptTest, ZshHandsCandidatesToDescribe) {
  if (system("command -v zsh >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zsh";
  write("script.zsh", ZshCompletion("prog", true));
  auto zsh = [&](const std::string& answer, const std::string& words, int current) {
    write("answer", answer);
    return run("cd " + dir_.string() +
               " && zsh -f -c 'compdef() {}; _describe() { local n=$2; print -rl -- \"${(@P)n}\"; "
               "shift 2; print -- \"opts: $@\" }; _files() { print files \"$@\" }; "
               "source ./script.zsh; words=(" +
               words + "); CURRENT=" + std::to_string(current) + "; PREFIX=${words[CURRENT]}; _prog' 2>&1");
  };
  EXPECT_EQ(zsh("json\tJSON out\nyaml\nhsky:aws\n:6\n", "./prog show --output=j", 3),
            "json:JSON out\nopts: -P --output= -S \n");
  EXPECT_EQ(read("args"), "__complete\nshow\n--output=j\n");
  EXPECT_EQ(zsh("hsky:aws\n:4\n", "./prog --provider h", 3), "hsky\\:aws\nopts: -P \n");
  // _describe reads backslashes and colons in the values: escaped.
  EXPECT_EQ(zsh("a\\b:c\n:4\n", "./prog --provider a", 3), "a\\\\b\\:c\nopts: -P \n");
  EXPECT_EQ(zsh(":0\n", "./prog x", 2), "files\n");
  EXPECT_EQ(zsh(":4\n", "./prog x", 2), "");
}

TEST_F(ScriptTest, ScriptsParse) {
  struct Case {
    std::string shell, check, script;
  };
  for (const auto& c : std::vector<Case>{
           {"bash", "bash -n", BashCompletion("sky-herd", false)},
           {"zsh", "zsh -n", ZshCompletion("sky-herd", true)},
           {"fish", "fish -n", FishCompletion("sky-herd", true)},
       }) {
    if (system(("command -v " + c.shell + " >/dev/null 2>&1").c_str()) != 0) continue;
    write("s", c.script);
    EXPECT_EQ(run(c.check + " " + (dir_ / "s").string() + " 2>&1"), "") << c.shell;
  }
  auto bash = BashCompletion("sky-herd", false);
  EXPECT_NE(bash.find("__sky_herd_complete()"), std::string::npos);
  EXPECT_NE(bash.find("__completeBash 0"), std::string::npos);
  EXPECT_NE(bash.find("complete -F __sky_herd_complete sky-herd"), std::string::npos);
  EXPECT_NE(PowerShellCompletion("sky-herd", true).find("& $program __complete @words"), std::string::npos);
}

}  // namespace
}  // namespace skyherd::cli
