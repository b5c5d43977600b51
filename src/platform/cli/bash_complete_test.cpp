#include "platform/cli/bash_complete.hpp"

#include <gtest/gtest.h>

#include "platform/cli/test_tree.hpp"

namespace skyherd::cli {
namespace {

// The candidates answered for every request, and the words of the last one.
struct Source {
  std::vector<std::string> candidates;
  ShellCompDirective directive = ShellCompDirective::NoFileComp;
  std::vector<std::string> asked = {};
  CompletionSource fn() {
    return [this](const std::vector<std::string>& words) {
      asked = words;
      return Completions{candidates, directive};
    };
  }
};

// COMPREPLY as "[entry]" lines, after the options in "(...)" when there are any.
std::string shown(const BashReply& r) {
  std::string out;
  for (const auto& o : r.options) out += "(" + o + ")";
  for (const auto& w : r.words) out += "[" + w + "]";
  return out;
}

// `line` up to the cursor; readline's text is the part after the last blank, "=" or ":" unless
// given (then as readline said it).
std::string complete(Source& s, const std::string& line, int type = '\t',
                     std::optional<std::string> text = std::nullopt) {
  BashRequest r{.line = line, .text = std::move(text), .type = type, .columns = 60};
  return shown(CompleteBashLine(r, s.fn()));
}

TEST(SplitBashWords, ReadsWordsAsTheShellDoes) {
  auto w = SplitBashWords(R"-(prog --name 'a b'\ c" d" $'\x41\101\u00fc\E' -P )-");
  EXPECT_EQ(w.values, (std::vector<std::string>{"prog", "--name", "a b c d", "AA\xc3\xbc\x1b", "-P", ""}));
  struct Case {
    std::string text, raw, quote;
    std::size_t afterQuote;
    bool plain;
  } cases[] = {
      {"x 'My P", "'My P", "'", 4, true},
      {"x \"a\\\"b", "\"a\\\"b", "\"", 4, true},
      {"x $'e\\E", "$'e\\E", "$'", 3, true},
      {"x \"$HOME", "\"$HOME", "\"", 5, false},
      {"x ~/a", "~/a", "", 0, false},
      {"x a*", "a*", "", 0, false},
      {"x #a", "#a", "", 0, false},
      {"x a#", "a#", "", 0, true},
      {"x a\\", "a\\", "", 0, true},
      {"x $'a\\0b'c", "$'a\\0b'c", "", 0, true},
  };
  for (const auto& c : cases) {
    auto s = SplitBashWords(c.text);
    EXPECT_EQ(s.raw, c.raw) << c.text;
    EXPECT_EQ(s.quote, c.quote) << c.text;
    EXPECT_EQ(s.afterQuote, c.afterQuote) << c.text;
    EXPECT_EQ(s.plain, c.plain) << c.text;
  }
  EXPECT_EQ(SplitBashWords("x $'a\\0b'c").values.back(), "ac");  // bash's strings end at a NUL
}

// What readline replaces, as bash 5.2 calls the completion function with it.
TEST(ReadlineWordStart, FindsWhatReadlineReplaces) {
  struct Case {
    std::string line, text;
  } cases[] = {
      {"prog --project ", ""},
      {"prog --project Zü a", "a"},
      {"prog --project \"ab cd", "ab cd"},
      {"prog --project ab\\ cd", "ab\\ cd"},
      {"prog --project=a:b", "b"},
      {"prog --project $'ab", "ab"},
      {"prog --project a@b", "@b"},
      {"prog --project a$b", "a$b"},
      {"prog --project \"a b\" c\\ d@e", "@e"},
      {"prog --project x\\:b", "x\\:b"},
      {"prog --project 'a'b:c", "c"},
      {"prog --project $'it\\'s' x", "x"},
      {" prog --project k=", ""},
      {"prog --project \"a:b", "a:b"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line.substr(ReadlineWordStart(c.line)), c.text) << c.line;
  EXPECT_EQ(ReadlineWordStart("prog a:b", " "), 5u);  // COMP_WORDBREAKS without ":"
}

TEST(CompleteBashLine, FiltersAndDescribes) {
  Source s{{"cluster\tManage clusters", "config\tConfigure"}};
  EXPECT_EQ(complete(s, "prog cl"), "[cluster]");
  EXPECT_EQ(s.asked, (std::vector<std::string>{"cl"}));
  EXPECT_EQ(complete(s, "prog c", '?'), "[cluster  (Manage clusters)][config   (Configure)]");
  s.candidates = {"table", "json", "yaml"};
  EXPECT_EQ(complete(s, "prog cluster show -o ", '?'), "[table][json][yaml]");
  EXPECT_EQ(s.asked, (std::vector<std::string>{"cluster", "show", "-o", ""}));
  EXPECT_EQ(complete(s, "prog show --output=j"), "[json]");
  EXPECT_EQ(s.asked, (std::vector<std::string>{"show", "--output=j"}));
  // Readline replaces only what follows the last ":" of the word.
  s.candidates = {"hsky:aws", "hsky:gcp", "aws"};
  EXPECT_EQ(complete(s, "prog --provider hsky:a"), "[aws]");
  EXPECT_EQ(complete(s, "prog --provider hsky:", '?'), "[aws][gcp]");
  // A long description is cut to the terminal's width, the value never.
  s.candidates = {"a\t" + std::string(100, 'd'), std::string(70, 'v') + "\tdesc"};
  EXPECT_EQ(complete(s, "prog ", '?'), "[a" + std::string(71, ' ') + "(...)][" + std::string(70, 'v') + "  (...)]");
  // The error directive offers nothing; no candidate offers file names unless told not to.
  s.candidates = {"a"}, s.directive = ShellCompDirective::Error;
  EXPECT_EQ(complete(s, "prog x"), "");
  s.directive = ShellCompDirective::NoFileComp;
  EXPECT_EQ(complete(s, "prog x"), "");
  s.directive = ShellCompDirective::Default;
  EXPECT_EQ(complete(s, "prog x"), "(default)");
  s.directive = static_cast<ShellCompDirective>(2 | 32);
  EXPECT_EQ(complete(s, "prog "), "(nospace)(nosort)[a]");
  // The program's own name is bash's to complete.
  EXPECT_EQ(complete(s, "pro"), "");
}

TEST(CompleteBashLine, FileNamesAreLeftToBash) {
  Source s{{"yaml", "yml"}, ShellCompDirective::FilterFileExt};
  BashRequest r;
  r.line = "prog -f con";
  auto reply = CompleteBashLine(r, s.fn());
  EXPECT_EQ(reply.kind, BashReply::Kind::Files);
  EXPECT_EQ(FormatBashReply(reply), "files filenames\ncon\nyaml\nyml\n");
  s.directive = ShellCompDirective::FilterDirs;
  r.line = "prog --dir=a";
  EXPECT_EQ(FormatBashReply(CompleteBashLine(r, s.fn())), "dirs filenames\na\n");
  r.line = "prog --dir=$'a\\nb'";  // a line feed would end the word early
  EXPECT_EQ(FormatBashReply(CompleteBashLine(r, s.fn())), "words\n");
}

// What goes on the line reads back as the candidate: outside quotes, or in the quote the user
// left open (then beginning with it, as readline replaces it too, and ending it).
TEST(CompleteBashLine, QuotesWhatGoesOnTheLine) {
  const std::string esc = "e\x1b]0;T\x07", e = "e\x1b";
  struct Case {
    std::vector<std::string> candidates;
    std::string line, reply;
  } cases[] = {
      {{"My Project"}, "prog -P ", R"-([My\ Project])-"},
      {{"My Project"}, R"-(prog -P My\ )-", R"-([My\ Project])-"},
      {{"My Project"}, "prog -P 'My", "['My Project']"},
      {{"My Project"}, "prog -P \"My", R"-(["My Project"])-"},
      {{"My Project"}, "prog -P $'My", "['My Project']"},
      {{"My Project"}, "prog --project=My", R"-([My\ Project])-"},
      {{"My Project"}, "prog --project='My", "['My Project']"},
      {{"My Project"}, "prog -P 'My P'r", R"-([My\ Project])-"},
      {{"$(touch x)"}, "prog -P ", R"-([\$\(touch\ x\)])-"},
      {{"$(touch x)"}, "prog -P \"", R"-(["\$(touch x)"])-"},
      {{"`touch x`"}, "prog -P \"", R"-(["\`touch x\`"])-"},
      {{"~root"}, "prog -P ", R"-([\~root])-"},
      {{"it's"}, "prog -P '", R"-(['it'\''s'])-"},
      {{"it's"}, "prog -P $'", R"-(['it\'s'])-"},
      {{"a!b\\c"}, "prog -P \"", R"-(["a"\!"b\\c"])-"},
      {{"a!b\\c"}, "prog -P $'", R"-(['a\041b\\c'])-"},
      {{"a:b1"}, "prog -P a:", "[b1]"},
      {{"k=v1"}, "prog -P k=", "[v1]"},
      {{"Z\xc3\xbcrich"}, "prog -P Z", "[Z\xc3\xbcrich]"},
      {{esc}, "prog -P ", R"-([$'e\x1b]0;T\x07'])-"},
      {{esc}, "prog -P 'e", R"-(['e'$'\x1b'']0;T'$'\x07'''])-"},
      {{esc}, "prog -P \"e", R"-(["e"$'\x1b'"]0;T"$'\x07'""])-"},
      {{esc}, "prog -P $'e", R"-(['e\x1b]0;T\x07'])-"},
      {{esc}, R"-(prog -P $'e\E])-", R"-(['e\x1b]0;T\x07'])-"},
      // Several: their common beginning when it says more than the word, else nothing.
      {{"My Project A", "My Project B"}, "prog -P My", R"-((nospace)[My\ Project\ ])-"},
      {{"My Project A", "My Project B"}, "prog -P 'My", "(nospace)['My Project ']"},
      {{e + "1", e + "2"}, "prog -P ", R"-((nospace)[$'e\x1b'])-"},
      {{e + "1", e + "2"}, R"-(prog -P $'e\E')-", ""},
      {{"ab", "ac"}, "prog -P a", ""},
      {{"Z\xc3\xa4", "Z\xc3\xb6"}, "prog -P ", "(nospace)[Z]"},  // never half a character
      {{std::string("a\0b", 3), "ac"}, "prog -P ", "[ac]"},           // a NUL cannot be typed
      {{"ac"}, std::string("prog -P '\0", 10), ""},
      // What readline keeps of the word must read as plain text.
      {{"$x:a"}, "prog -P $x:", ""},
      {{"~:a"}, "prog -P ~:", ""},
  };
  for (const auto& c : cases) {
    Source s{c.candidates};
    EXPECT_EQ(complete(s, c.line), c.reply) << c.line;
  }
  // What readline said it replaces must be the end of the word.
  Source s{{"ab"}};
  EXPECT_EQ(complete(s, "prog -P ab", '\t', "xy"), "");
  EXPECT_EQ(complete(s, "prog -P a", '\t', "a"), "[ab]");
}

// Show-all settings: one Tab lists them, and readline puts in the part all entries begin with:
// the quoted common beginning, or what was typed when it says no more.
TEST(CompleteBashLine, ShowAllListsAndPutsInTheCommonBeginning) {
  const std::string e = "e\x1b";
  struct Case {
    std::vector<std::string> candidates;
    std::string line, reply;
  } cases[] = {
      {{"json", "table", "xml", "yaml"}, "prog -o ", "(nospace)[json][table][xml][yaml]"},
      {{"proj-alpha", "proj-beta"}, "prog -P p", "(nospace)[proj-alpha][proj-beta]"},
      {{"proj-alpha", "proj-beta"}, "prog -P proj-", "(nospace)[proj-alpha][proj-beta]"},
      {{"My Project A", "My Project B"}, "prog -P My", R"-((nospace)[My\ Project\ A][My\ Project\ B])-"},
      {{"My Project A", "My Project B"}, "prog -P 'My", "(nospace)['My Project 'A]['My Project 'B]"},
      {{"My Project A", "My Project B"}, R"-(prog -P My\ Project\ )-", R"-((nospace)[My\ Project\ A][My\ Project\ B])-"},
      {{"cluster\tManage", "config\tConfigure"}, "prog c", "(nospace)[cluster  (Manage)][config   (Configure)]"},
      {{"cluster\t" + std::string(60, 'd'), "config"}, "prog c", "(nospace)[cluster  (" + std::string(45, 'd') + "...)][config]"},
      {{"ab"}, "prog -P a", "[ab]"},
      {{"ab", "ab", "ab\tdescribed"}, "prog -P a", "[ab]"},
      // Typed with a control character (Ctrl-V): it does not go into a listing raw.
      {{e + "1", e + "2"}, "prog -P " + e, ""},
      // Rests that would begin alike as shown: the common beginning alone, as a Tab puts it.
      {{e + "1\x01", e + "1\x02"}, "prog -P ", R"-((nospace)[$'e\x1b1'])-"},
      {{e + "\x01", e + "\x02"}, "prog -P e", R"-((nospace)[$'e\x1b'])-"},
  };
  for (int type : {'!', '@'})
    for (const auto& c : cases) {
      Source s{c.candidates};
      EXPECT_EQ(complete(s, c.line, type), c.reply) << c.line;
    }
}

TEST(CompleteBashLine, MenuCompletionGoesThroughTheCandidates) {
  Source s{{"My Project A", "My Project B"}};
  for (int type : {'%', '*'}) EXPECT_EQ(complete(s, "prog -P 'My", type), "['My Project A']['My Project B']");
  const std::string e = "e\x1b";
  s.candidates = {e + "1\tone\x1b[2J", e + "2"};
  EXPECT_EQ(complete(s, "prog -P e", '?'), "[$'e\\x1b1'  (one[2J)][$'e\\x1b2']");
}

// Through a command tree: the program answers the bash script's request.
TEST(CompleteBashLine, TheHiddenCommandAnswers) {
  testing::Tree t;
  ASSERT_FALSE(t.cluster->RegisterFlagCompletionFunc("output", [](Command&, const Args&, std::string_view) {
    return Completions{{"table", "json"}, ShellCompDirective::NoFileComp};
  }));
  auto run = [&](std::vector<std::string> args) {
    t.out.str("");
    auto [cmd, err] = t.root->ExecuteC(args);
    EXPECT_FALSE(err) << err.message();
    return t.out.str();
  };
  EXPECT_EQ(run({"__completeBash", "1", "9", "80", "x \t\n=", "-", "skyherd cluster show --output=j"}),
            "words\njson\n");
  EXPECT_EQ(run({"__completeBash", "1", "63", "80", "", "+", "skyherd cluster show -o "}), "words\ntable\njson\n");
  EXPECT_EQ(run({"__completeBash", "1", "9"}), "words\n");
  EXPECT_EQ(t.trace.find("run("), std::string::npos);
}

}  // namespace
}  // namespace skyherd::cli
