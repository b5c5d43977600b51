#include "pkg/markdown/markdown.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <sstream>
#include <string>

#include "pkg/markdown/parser.hpp"
#include "pkg/markdown/testing.hpp"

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

// md4c 0.4.8 does not always pair its calls: for "[](*)*" it enters and leaves the link, then
// leaves an emphasis it never entered, and around a permissive autolink it does the same (the
// inputs that crashed the renderer, found by fuzz/markdown); for "**[](*)**" or "~[](~)~" it
// enters a span it never leaves. Whatever it calls, the text is rendered, at any width, and a
// span left open ends with its paragraph.
TEST(Render, CallsOfTheParserThatDoNotPairUpStillGiveText) {
  const struct {
    const char* markdown;
    const char* text;
    const char* narrow;  // at width 1
  } cases[] = {
      {"[](*)*", "  (*)\n", "  (*)\n"},
      {"[](**)**", "  (**)\n", "  (**)\n"},
      {"[](~)~", "  (~)\n", "  (~)\n"},
      {"ftp://.e*m*", "  ftp://.e*m\n", "  ftp://.e*m\n"},
      {"http://.e*d*", "  http://.e*d\n", "  http://.e*d\n"},
      {"www.x*a*", "  www.xa\n", "  www.xa\n"},
      {"**[](*)**", "  (*)*\n", "  (*)*\n"},
      {"~[](~)~", "  (~)~\n", "  (~)~\n"},
      {"*a[](*)* and *b*\n\nnext", "  a (*)* and b\n\n  next\n", "  a\n  (*)*\n  and\n  b\n\n  next\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plain(c.markdown), c.text) << c.markdown;
    EXPECT_EQ(plain(c.markdown, 1), c.narrow) << c.markdown;
  }
  std::string out;
  ASSERT_FALSE(RenderWith("[](*)*", Options{true}, out));
  EXPECT_EQ(out, "  \x1b[38;5;244m(*)\x1b[0m\n");
  ASSERT_FALSE(RenderWith("ftp://.e*m*", Options{true}, out));
  EXPECT_EQ(out, "  \x1b[4;38;5;117mftp://.e*m\x1b[0m\n");
  ASSERT_FALSE(RenderWith("*a[](*)* and *b*\n\nnext", Options{true}, out));
  EXPECT_TRUE(out.ends_with("\n\n  next\n")) << out;
}

// A parser that makes the calls its text lists, blank-separated: "+X" enters and "-X" leaves the
// block X (DOC, Q, UL, OL, LI, HR, H, CODE, HTML, P) or the span x (em, strong, a, img, code, del,
// u); "+a=target" enters a link to the target, "+OL=)" a list numbered with that delimiter; a "!"
// after the name gives no detail; "t:word" is text.
int scripted(const MD_CHAR* text, MD_SIZE size, const MD_PARSER* p, void* u) {
  static const std::map<std::string, MD_BLOCKTYPE> blocks = {
      {"DOC", MD_BLOCK_DOC},   {"Q", MD_BLOCK_QUOTE}, {"UL", MD_BLOCK_UL}, {"OL", MD_BLOCK_OL},
      {"LI", MD_BLOCK_LI},     {"HR", MD_BLOCK_HR},   {"H", MD_BLOCK_H},   {"CODE", MD_BLOCK_CODE},
      {"HTML", MD_BLOCK_HTML}, {"P", MD_BLOCK_P}};
  static const std::map<std::string, MD_SPANTYPE> spans = {
      {"em", MD_SPAN_EM},     {"strong", MD_SPAN_STRONG}, {"a", MD_SPAN_A}, {"img", MD_SPAN_IMG},
      {"code", MD_SPAN_CODE}, {"del", MD_SPAN_DEL},       {"u", MD_SPAN_U}};
  std::istringstream in(std::string(text, size));
  std::string word;
  while (in >> word) {
    if (word.starts_with("t:")) {
      std::string t = word.substr(2);
      p->text(MD_TEXT_NORMAL, t.data(), static_cast<MD_SIZE>(t.size()), u);
      continue;
    }
    const bool enter = word[0] == '+';
    std::string name = word.substr(1), target;
    const bool noDetail = name.ends_with('!');
    if (noDetail) name.pop_back();
    if (auto eq = name.find('='); eq != std::string::npos) {
      target = name.substr(eq + 1);
      name.resize(eq);
    }
    MD_BLOCK_UL_DETAIL ul{1, '-'};
    MD_BLOCK_OL_DETAIL ol{1, 1, target.empty() ? '.' : target[0]};
    MD_BLOCK_LI_DETAIL li{0, 0, 0};
    MD_BLOCK_H_DETAIL h{1};
    MD_ATTRIBUTE attr{target.data(), static_cast<MD_SIZE>(target.size()), nullptr, nullptr};
    MD_SPAN_A_DETAIL a{attr, {}};
    MD_SPAN_IMG_DETAIL img{attr, {}};
    if (auto b = blocks.find(name); b != blocks.end()) {
      void* detail = b->second == MD_BLOCK_UL   ? static_cast<void*>(&ul)
                     : b->second == MD_BLOCK_OL ? static_cast<void*>(&ol)
                     : b->second == MD_BLOCK_LI ? static_cast<void*>(&li)
                     : b->second == MD_BLOCK_H  ? static_cast<void*>(&h)
                                                : nullptr;
      (enter ? p->enter_block : p->leave_block)(b->second, noDetail ? nullptr : detail, u);
    } else if (auto s = spans.find(name); s != spans.end()) {
      void* detail = s->second == MD_SPAN_A     ? static_cast<void*>(&a)
                     : s->second == MD_SPAN_IMG ? static_cast<void*>(&img)
                                                : nullptr;
      (enter ? p->enter_span : p->leave_span)(s->second, noDetail ? nullptr : detail, u);
    } else {
      ADD_FAILURE() << "no such call: " << word;
    }
  }
  return 0;
}

std::string renderCalls(const char* calls, bool colour = false) {
  std::string out;
  EXPECT_FALSE(RenderWithParser(calls, Options{colour, 200}, scripted, out)) << calls;
  return out;
}

// Whatever a parser calls, the renderer gives text: a leave of what is not open is ignored, a leave
// of what holds others still open ends those first, what is never left ends with the block around
// it or with the document, and a missing detail takes the plain form.
TEST(Render, HoldsWhateverCallsTheParserMakes) {
  const struct {
    const char* calls;
    const char* text;
  } cases[] = {
      {"-Q -UL -OL -LI -H -CODE -HTML -P -DOC -em -a -img t:x", "  x\n"},
      {"+DOC +P -em -strong -a t:x -P -P -DOC -DOC", "  x\n"},
      {"+DOC +LI t:a -LI -DOC", "  • a\n"},
      {"+DOC +Q +LI t:a -LI -Q -DOC", "  │ • a\n"},
      {"+DOC +P +a=x t:y -P -DOC", "  y (x)\n"},
      {"+DOC +P +a=x +em t:y -a t:z -P -DOC", "  y (x)z\n"},
      {"+DOC +Q +P t:a -Q t:b -DOC", "  │ a\n\n  b\n"},
      {"+DOC +UL +LI t:a -UL -LI +P t:b -P -DOC", "  • a\n\n  b\n"},
      {"+DOC +H t:T", "  # T\n"},
      {"+DOC +OL=) +LI t:a -LI -OL -DOC", "  1) a\n"},
      {"+DOC +OL=\x1b +LI t:a -LI -OL +OL=\x91 +LI t:b -DOC", "  1. a\n\n  1. b\n"},
      {"+DOC +CODE t:x", "    x\n"},
      {"+DOC +P +em t:a", "  a\n"},
      {"+DOC +UL! +LI! t:a -LI -UL +OL! +LI! t:b -LI -OL +H! t:c -H +P +a! t:d -a +img! t:e -img -P -DOC",
       "  • a\n\n  1. b\n\n  # c\n\n  de\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(renderCalls(c.calls), c.text) << c.calls;
  // The emphasis left ends the strong text inside it; the heading's style ends with the heading.
  EXPECT_EQ(renderCalls("+DOC +P +em t:a +strong t:b -em t:c -P -DOC", true), "  \x1b[3ma\x1b[0m\x1b[3;1mb\x1b[0mc\n");
  EXPECT_EQ(renderCalls("+DOC +H t:T -DOC +P t:x -P", true),
            "  \x1b[1;38;5;212m#\x1b[0m \x1b[1;38;5;212mT\x1b[0m\n\n  x\n");
}

// md4c 0.4.8 reads past the end of a document that ends in an unclosed link target, and may hand
// over what it finds there as the size of a text (found by fuzz/markdown). The parser runs here
// on a copy that ends where an unreadable page begins: it reads nothing past the text.
TEST(Render, TheParserReadsNothingPastTheText) {
  const struct {
    const char* markdown;
    const char* text;
  } cases[] = {
      {"![a](http*:/*", "  ![a](http*:/*\n"},
      {"x ![a](www.a*:/*", "  x ![a](www.a*:/*\n"},
      {"[a](ftp://b", "  [a](ftp://b\n"},
      {"![a](http*:/*\n", "  ![a](http*:/*\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(RenderWithParser(c.markdown, Options{false, 200}, testing::ParseAtPageEnd, out)) << c.markdown;
    EXPECT_EQ(out, c.text) << c.markdown;
  }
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
