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

  // COMPREPLY after the function runs as readline calls it for the command line `line` with the
  // cursor at its end: `text` is the end of the line that readline replaces (after the last
  // unquoted blank, "=" or ":", or after the quote left open), `type` the kind of completion
  // (9 a Tab, 63 the listing of a second Tab, 37 menu completion).
  std::string bash(const std::string& answer, const std::string& line, const std::string& text, int type = 9) {
    write("answer", answer);
    write("script.bash", BashCompletion("prog", true));
    write("line", line);
    write("text", text);
    write("run.bash",
          "source ./script.bash\n"
          "COMP_LINE=$(< line) COMP_POINT=${#COMP_LINE} COMP_TYPE=" +
              std::to_string(type) +
              "\n"
              "__prog_complete ./prog \"$(< text)\"\n"
              "printf '[%s]\\n' \"${COMPREPLY[@]}\"\n");
    return run("cd " + dir_.string() + " && COLUMNS=60 LC_ALL=C.UTF-8 bash --norc --noprofile run.bash 2>&1");
  }

  fs::path dir_;
};

TEST_F(ScriptTest, BashFiltersAndDescribes) {
  EXPECT_EQ(bash("cluster\tManage clusters\nconfig\tConfigure\n:4\n", "./prog cl", "cl"), "[cluster]\n");
  EXPECT_EQ(read("args"), "__complete\ncl\n");
  EXPECT_EQ(bash("cluster\tManage clusters\nconfig\tConfigure\n:4\n", "./prog c", "c", 63),
            "[cluster  (Manage clusters)]\n[config   (Configure)]\n");
  EXPECT_EQ(bash("table\njson\nyaml\n:4\n", "./prog cluster show -o ", "", 63), "[table]\n[json]\n[yaml]\n");
  EXPECT_EQ(read("args"), "__complete\ncluster\nshow\n-o\n\n");
  // Readline replaces only what follows the last "=" or ":" of the word.
  EXPECT_EQ(bash("json\nyaml\n:4\n", "./prog show --output=j", "j"), "[json]\n");
  EXPECT_EQ(read("args"), "__complete\nshow\n--output=j\n");
  EXPECT_EQ(bash("hsky:aws\nhsky:gcp\naws\n:4\n", "./prog --provider hsky:a", "a"), "[aws]\n");
  EXPECT_EQ(bash("hsky:aws\nhsky:gcp\naws\n:4\n", "./prog --provider hsky:", "", 63), "[aws]\n[gcp]\n");
  EXPECT_EQ(bash("a\n:1\n", "./prog x", "x"), "[]\n");  // the error directive offers nothing
  EXPECT_EQ(bash(":4\n", "./prog x", "x"), "[]\n");
}

// What goes on the line reads back as the candidate: outside quotes, or in the quote the user
// left open (then beginning with it, as readline replaces it too, and ending it).
TEST_F(ScriptTest, BashQuotesWhatGoesOnTheLine) {
  const std::string esc = "e\x1b]0;T\x07", e = "e\x1b";
  struct Case {
    std::string answer, line, text, reply;
  } cases[] = {
      {"My Project\n:4\n", "./prog -P ", "", R"-([My\ Project])-"},
      {"My Project\n:4\n", R"-(./prog -P My\ )-", R"-(My\ )-", R"-([My\ Project])-"},
      {"My Project\n:4\n", "./prog -P 'My", "My", "['My Project']"},
      {"My Project\n:4\n", "./prog -P \"My", "My", R"-(["My Project"])-"},
      {"My Project\n:4\n", "./prog -P $'My", "My", "['My Project']"},
      {"My Project\n:4\n", "./prog --project=My", "My", R"-([My\ Project])-"},
      {"My Project\n:4\n", "./prog --project='My", "My", "['My Project']"},
      {"My Project\n:4\n", "./prog -P 'My P'r", "'My P'r", R"-([My\ Project])-"},
      {"$(touch x)\n:4\n", "./prog -P ", "", R"-([\$\(touch\ x\)])-"},
      {"$(touch x)\n:4\n", "./prog -P \"", "", R"-(["\$(touch x)"])-"},
      {"`touch x`\n:4\n", "./prog -P \"", "", R"-(["\`touch x\`"])-"},
      {"~root\n:4\n", "./prog -P ", "", R"-([\~root])-"},
      {"it's\n:4\n", "./prog -P '", "", R"-(['it'\''s'])-"},
      {"it's\n:4\n", "./prog -P $'", "", R"-(['it\'s'])-"},
      {"a!b\\c\n:4\n", "./prog -P \"", "", R"-(["a"\!"b\\c"])-"},
      {"a!b\\c\n:4\n", "./prog -P $'", "", R"-(['a\041b\\c'])-"},
      {esc + "\n:4\n", "./prog -P ", "", R"-([$'e\E]0;T\a'])-"},
      {esc + "\n:4\n", "./prog -P 'e", "e", R"-(['e'$'\E'']0;T'$'\a'''])-"},
      {esc + "\n:4\n", "./prog -P \"e", "e", R"-(["e"$'\E'"]0;T"$'\a'""])-"},
      {esc + "\n:4\n", "./prog -P $'e", "e", R"-(['e\E]0;T\a'])-"},
      {esc + "\n:4\n", R"-(./prog -P $'e\E])-", R"-(e\E])-", R"-(['e\E]0;T\a'])-"},
      // Several: their common beginning when it says more than the word, else nothing.
      {"My Project A\nMy Project B\n:4\n", "./prog -P My", "My", R"-([My\ Project\ ])-"},
      {"My Project A\nMy Project B\n:4\n", "./prog -P 'My", "My", "['My Project ']"},
      {e + "1\n" + e + "2\n:4\n", "./prog -P ", "", R"-([$'e\E'])-"},
      {e + "1\n" + e + "2\n:4\n", R"-(./prog -P $'e\E')-", R"-($'e\E')-", "[]"},
      {"ab\nac\n:4\n", "./prog -P a", "a", "[]"},
      // What readline keeps of the word must read as plain text, and be the end of the word.
      {"$x:a\n:4\n", "./prog -P $x:", "", "[]"},
      {"~:a\n:4\n", "./prog -P ~:", "", "[]"},
      {"ab\n:4\n", "./prog -P ab", "xy", "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(bash(c.answer, c.line, c.text), c.reply + "\n") << c.line;
  // The words before it reach the program as the shell reads them.
  bash(":4\n", R"-(./prog --name 'a b'\ c" d" $'\x41' -P )-", "");
  EXPECT_EQ(read("args"), "__complete\n--name\na b c d\nA\n-P\n\n");
}

// Listed (a second Tab), control characters are shown quoted and left out of descriptions; menu
// completion goes through the candidates as they go on the line.
TEST_F(ScriptTest, BashListsAndCyclesWithoutRawControlCharacters) {
  const std::string e = "e\x1b";
  EXPECT_EQ(bash(e + "1\tone\x1b[2J\n" + e + "2\n:4\n", "./prog -P e", "e", 63), "[$'e\\E1'  (one[2J)]\n[$'e\\E2']\n");
  EXPECT_EQ(bash("My Project A\nMy Project B\n:4\n", "./prog -P 'My", "My", 37),
            "['My Project A']\n['My Project B']\n");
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
  EXPECT_NE(bash.find("__completeNoDesc"), std::string::npos);
  EXPECT_NE(bash.find("complete -F __sky_herd_complete sky-herd"), std::string::npos);
  EXPECT_NE(PowerShellCompletion("sky-herd", true).find("& $program __complete @words"), std::string::npos);
}

}  // namespace
}  // namespace skyherd::cli
