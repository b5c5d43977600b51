#include "pkg/markdown/markdown.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace skyherd::markdown {
namespace {

std::string plain(std::string_view md, int width = 200) {
  std::string out;
  EXPECT_FALSE(RenderWith(md, Options{false, width}, out));
  return out;
}

struct Case {
  const char* name;
  const char* markdown;
  const char* text;
};

class PlainRender : public ::testing::TestWithParam<Case> {};

TEST_P(PlainRender, Layout) { EXPECT_EQ(plain(GetParam().markdown), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Blocks, PlainRender,
    ::testing::Values(
        Case{"Paragraphs", "one\ntwo\n\nthree", "  one two\n\n  three\n"},
        Case{"Headings", "# Title\n\n## Fixes\ntext", "  # Title\n\n  ## Fixes\n\n  text\n"},
        Case{"TightList", "Intro:\n\n- a\n- b\n\nEnd", "  Intro:\n\n  • a\n  • b\n\n  End\n"},
        Case{"LooseList", "- a\n\n- b", "  • a\n\n  • b\n"}, Case{"OrderedList", "3) x\n4) y", "  3) x\n  4) y\n"},
        Case{"NestedList", "- a\n  - b\n- c", "  • a\n    • b\n  • c\n"},
        Case{"TaskList", "- [x] done\n- [ ] open", "  • [x] done\n  • [ ] open\n"},
        Case{"EmptyItem", "-\n- b", "  •\n  • b\n"}, Case{"Quote", "> quoted\n> text", "  │ quoted text\n"},
        Case{"CodeBlock", "```\nline 1\n  line 2\n```", "    line 1\n      line 2\n"},
        Case{"HardBreak", "a  \nb", "  a\n  b\n"}, Case{"Rule", "a\n\n---\n\nb", "  a\n\n  --------\n\n  b\n"},
        Case{"Emphasis", "*it* **bold** `code` ~~gone~~", "  it bold code gone\n"},
        Case{"Link", "see [docs](https://x.example/d)", "  see docs (https://x.example/d)\n"},
        Case{"AutoLink", "<https://x.example>", "  https://x.example\n"},
        Case{"Entities", "a &amp; b &lt;c&gt; &#233; &#x41; &bogus;", "  a & b <c> é A &bogus;\n"},
        Case{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Render, WrapsWordsAtTheWidthWithTheMarginAndListIndent) {
  EXPECT_EQ(plain("aaa bbb ccc ddd", 10), "  aaa bbb\n  ccc ddd\n");
  EXPECT_EQ(plain("- aaa bbb ccc", 10), "  • aaa\n    bbb\n    ccc\n");
  // A word longer than the line stays whole on a line of its own.
  EXPECT_EQ(plain("x abcdefghijkl y", 10), "  x\n  abcdefghijkl\n  y\n");
}

TEST(Render, WrapsAt200ColumnsByDefault) {
  std::string word(10, 'w');
  std::string md;
  for (int i = 0; i < 40; ++i) md += word + " ";
  std::string out;
  ASSERT_FALSE(RenderWith(md, Options{false}, out));
  size_t firstLine = out.find('\n');
  EXPECT_LE(firstLine, 200u);
  EXPECT_GT(firstLine, 180u);
}

TEST(Render, ColourStylesWordsWithAnsiSequences) {
  std::string out;
  ASSERT_FALSE(RenderWith("**bold** and *it*", Options{true}, out));
  EXPECT_EQ(out, "  \x1b[1mbold\x1b[0m and \x1b[3mit\x1b[0m\n");
  ASSERT_FALSE(RenderWith("# T", Options{true}, out));
  EXPECT_EQ(out, "  \x1b[1;38;5;212m#\x1b[0m \x1b[1;38;5;212mT\x1b[0m\n");
  ASSERT_FALSE(RenderWith("**a *b***", Options{true}, out));
  EXPECT_NE(out.find("\x1b[1;3mb"), std::string::npos);
}

TEST(Render, WidthCountsCharactersNotBytesOrEscapes) {
  std::string out;
  ASSERT_FALSE(RenderWith("**ééé** ééé", Options{true, 9}, out));
  EXPECT_EQ(out, "  \x1b[1méé\xC3\xA9\x1b[0m ééé\n");
}

// Text from the document never steers the terminal, entities included: only the styles' own
// sequences are written raw.
TEST(Render, ControlsInTheTextAreShownEscaped) {
  const struct {
    const char* markdown;
    const char* text;
  } cases[] = {
      {"Fix\x1b]0;PWNED\x07\x1b[2J\u202e", "  Fix\\x1b]0;PWNED\\x07\\x1b[2J\\u202e\n"},
      {"a &#27;[31m &#x9b; b", "  a \\x1b[31m \\u009b b\n"},
      {"```\n\x1b[2J\x07\n```", "    \\x1b[2J\\x07\n"},
      {"<div>\x1b[2J</div>", "  <div>\\x1b[2J</div>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(plain(c.markdown), c.text) << c.text;
  std::string out;
  ASSERT_FALSE(RenderWith("**\x1b[2J**", Options{true}, out));
  EXPECT_EQ(out, "  \x1b[1m\\x1b[2J\x1b[0m\n");
}

class ColourEnv : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("NO_COLOR");
    if (term_)
      setenv("TERM", term_->c_str(), 1);
    else
      unsetenv("TERM");
  }
  std::optional<std::string> term_ = getenv("TERM") ? std::optional<std::string>(getenv("TERM")) : std::nullopt;
};

TEST_F(ColourEnv, NoColorAndTermDecide) {
  setenv("TERM", "xterm-256color", 1);
  unsetenv("NO_COLOR");
  EXPECT_TRUE(ColourAllowed());
  setenv("NO_COLOR", "1", 1);
  EXPECT_FALSE(ColourAllowed());
  setenv("NO_COLOR", "", 1);
  EXPECT_TRUE(ColourAllowed());
  setenv("TERM", "dumb", 1);
  EXPECT_FALSE(ColourAllowed());
  unsetenv("TERM");
  EXPECT_FALSE(ColourAllowed());

  std::string out;
  ASSERT_FALSE(Render("**b**", out));
  EXPECT_EQ(out, "  b\n");
}

}  // namespace
}  // namespace skyherd::markdown
