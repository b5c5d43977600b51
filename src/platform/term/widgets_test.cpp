#include "platform/term/widgets.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/term/line.hpp"
#include "support/virtual_screen.hpp"

namespace skyherd::term {
namespace {

// A console fed from a string: plain lines, or key bytes as a terminal in raw mode would send to
// a widget on a terminal `columns` wide.
struct Fed {
  explicit Fed(std::string input, bool keys = false, size_t columns = 80)
      : in(std::move(input)), console{&in, &out, keys, -1, columns} {}
  // What stays on a screen of that width once the widget is done.
  std::string screen() const {
    testing::VirtualScreen s(console.columns);
    s.write(out.str());
    EXPECT_EQ(s.notUnderstood(), std::vector<std::string>{});
    return s.text();
  }
  std::istringstream in;
  std::ostringstream out;
  Console console;
};

// The screen of `text` written on a terminal `columns` wide.
std::string shown(const std::string& text, size_t columns = 80) {
  testing::VirtualScreen s(columns);
  s.write(text);
  return s.text();
}

errors::Error notBob(const std::string& s) { return s == "bob" ? errors::New("bob is taken") : errors::Error{}; }

std::string downs(int n) {
  std::string s;
  while (n-- > 0) s += "\x1b[B";
  return s;
}

const Choice kColours{"Colour:", {"red", "green", "blue", "Light Green"}};

// ---- plain lines ---------------------------------------------------------------------------

TEST(PlainText, ReadsLinesWithDefaultAndRevalidates) {
  struct Case {
    std::string input;
    TextInput question;
    std::string want;
    std::string wantOut;
  };
  const Case cases[] = {
      {"alice\n", {"Name:", "", false, nullptr}, "alice", "Name: \n"},
      {"alice", {"Name:", "", false, nullptr}, "alice", "Name: \n"},  // last line without line end
      {"x\r\n", {"Name:", "", false, nullptr}, "x", "Name: \n"},
      {"\n", {"Name:", "dflt", false, nullptr}, "dflt", "Name: (dflt) \n"},
      {"bob\ncarol\n", {"Name:", "", false, notBob}, "carol", "Name: \nX Invalid input: bob is taken\nName: \n"},
      {"\n", {"Password:", "ignored", true, nullptr}, "", "Password: \n"},
  };
  for (const auto& c : cases) {
    Fed f(c.input);
    std::string answer;
    ASSERT_FALSE(ReadText(f.console, c.question, answer)) << c.input;
    EXPECT_EQ(answer, c.want) << c.input;
    EXPECT_EQ(f.out.str(), c.wantOut) << c.input;
  }
}

TEST(PlainText, EndedInputIsAnError) {
  for (std::string input : {"", "bob\n"}) {
    Fed f(input);
    std::string answer;
    errors::Error e = ReadText(f.console, {"Name:", "", false, notBob}, answer);
    EXPECT_TRUE(e.is<EndOfInputError>()) << input;
  }
}

TEST(PlainSelect, TakesTextOrNumberAndAsksAgain) {
  struct Case {
    std::string input;
    size_t want;
  };
  const Case cases[] = {{"green\n", 1}, {"3\n", 2}, {"  blue \n", 2}, {"purple\n0\n5\nLight Green\n", 3}};
  for (const auto& c : cases) {
    Fed f(c.input);
    size_t chosen = 99;
    ASSERT_FALSE(SelectOne(f.console, kColours, chosen)) << c.input;
    EXPECT_EQ(chosen, c.want) << c.input;
  }
  Fed f("purple\n1\n");
  size_t chosen;
  ASSERT_FALSE(SelectOne(f.console, kColours, chosen));
  EXPECT_EQ(f.out.str(),
            "Colour:\n  1) red\n  2) green\n  3) blue\n  4) Light Green\n> \n"
            "X Invalid input: no option matches \"purple\"\n> \n");
}

TEST(PlainSelect, EmptyOptionsOrEndedInputFail) {
  Fed f("");
  size_t chosen;
  EXPECT_TRUE(SelectOne(f.console, Choice{"Colour:", {}}, chosen));
  EXPECT_TRUE(SelectOne(f.console, kColours, chosen).is<EndOfInputError>());
}

TEST(PlainMultiSelect, TakesCommaListInOptionOrder) {
  struct Case {
    std::string input;
    std::vector<size_t> want;
  };
  const Case cases[] = {
      {"blue, 1\n", {0, 2}},       {"\n", {}}, {"red,,red, 1\n", {0}}, {"Light Green,2\n", {1, 3}},
      {"red, nope\ngreen\n", {1}},  // a bad entry rejects the whole line
  };
  for (const auto& c : cases) {
    Fed f(c.input);
    std::vector<size_t> chosen{42};
    ASSERT_FALSE(SelectMany(f.console, kColours, chosen)) << c.input;
    EXPECT_EQ(chosen, c.want) << c.input;
  }
}

// ---- keys ----------------------------------------------------------------------------------

TEST(KeyText, EditsTheLine) {
  struct Case {
    std::string keys;
    std::string want;
  };
  const Case cases[] = {
      {"abc\r", "abc"},
      {"abd\x7f"
       "c\r",
       "abc"},
      {"ac\x1b[Db\r", "abc"},                // insert after moving left
      {"bc\x1b[Ha\x1b[Fd\r", "abcd"},        // home and end
      {"abxc\x1b[D\x1b[D\x1b[3~\r", "abc"},  // delete under the cursor
      {"\x7f\x1b[D\x1b[3~ok\r", "ok"},       // editing keys at the edges do nothing
      {"caf\xc3\xa9\x7f"
       "e\r",
       "cafe"},  // backspace removes a whole UTF-8 character
      {"\r", "dflt"},
      // wider than the terminal: the window follows the cursor, the answer is whole
      {std::string(300, 'x') + "\x1b[Ha\x1b[Fb\r", "a" + std::string(300, 'x') + "b"},
      {std::string(300, 'x') + "\x1b[H\x1b[3~\x1b[C\x1b[C" + std::string(150, 'y') + "\r",
       "xx" + std::string(150, 'y') + std::string(297, 'x')},
  };
  for (const auto& c : cases) {
    Fed f(c.keys, true);
    std::string answer;
    ASSERT_FALSE(ReadText(f.console, {"Name:", "dflt", false, nullptr}, answer)) << c.keys;
    EXPECT_EQ(answer, c.want) << c.keys;
    // The question stays on screen with its answer, and nothing else.
    EXPECT_EQ(f.screen(), shown("? Name: (dflt) " + c.want + "\n")) << c.keys;
  }
}

TEST(KeyText, LineEditingKeysInTextAndPassword) {
  const std::string left = "\x1b[D";
  struct Case {
    std::string keys;
    std::string want;
  };
  const Case cases[] = {
      {"junk\x15" "db1\r", "db1"},                                 // Ctrl-U
      {"ab\x15\x15" "db1\r", "db1"},                              // ... again at the start
      {"abcdef" + left + left + left + "\x15X\r", "Xdef"},         // ... before the cursor only
      {"db-old\x17" "db1\r", "db1"},                               // Ctrl-W: the word up to a blank
      {"my db-old  \x17x\r", "my x"},                              // ... blanks before it too
      {"ab cd" + left + left + "\x17X\r", "Xcd"},                  // ... before the cursor
      {"\x17ok\r", "ok"},                                          // ... at the start
      {"b1\x01" "d\x05x\r", "db1x"},                              // Ctrl-A, Ctrl-E
      {"db1junk" + left + left + left + left + "\x0b\r", "db1"},  // Ctrl-K
      {"db1\x0b\r", "db1"},                                        // ... at the end
      {"db12\x08\r", "db1"},                                       // Ctrl-H
      {"d\xc3\xa9j\xc3\xa0\x17" "db1\r", "db1"},               // whole characters
      // Keys it does not know add nothing: Alt with a letter or a character, Tab, other
      // controls, function keys, controls inside a sequence.
      {"db\x1bx1\r", "db1"},
      {"db\x1b\xc3\xa9" "1\r", "db1"},
      {"d\tb\x02\x1c\x1b[15~\x1b[1;\x02" "1\r", "db1"},
      {"db\xc2\x9b\xe2\x80\xae" "1\r", "db1"},  // a C1 control, a bidirectional override
  };
  for (bool masked : {false, true}) {
    for (const auto& c : cases) {
      Fed f(c.keys, true);
      std::string answer;
      ASSERT_FALSE(ReadText(f.console, {"Name:", "", masked, nullptr}, answer)) << ::testing::PrintToString(c.keys);
      EXPECT_EQ(answer, c.want) << ::testing::PrintToString(c.keys) << " masked " << masked;
      EXPECT_EQ(f.screen(), "? Name: " + (masked ? std::string(c.want.size(), '*') : c.want) + "\n");
    }
  }
}

// Each redraw erases exactly what the widget drew: lines wider than the terminal, wide
// characters, a question wider than the terminal; what stays is the question and its answer.
TEST(KeyWidgets, WhatStaysIsTheQuestionAndItsAnswer) {
  const std::string down = "\x1b[B", up = "\x1b[A", left = "\x1b[D";
  std::vector<std::string> long300;
  for (char ch : std::string("abcde")) long300.push_back(std::string(1, ch) + "-" + std::string(298, ch));
  const Choice wide{"Region:", long300};
  const Choice cities{"City:", {"\xe6\x9d\xb1\xe4\xba\xac-\xe6\x9d\xb1\xe4\xba\xac-\xe6\x9d\xb1\xe4\xba\xac",  // 東京-東京-東京
                               "\xe5\xa4\xa7\xe9\x98\xaa-\xe5\xa4\xa7\xe9\x98\xaa-\xe5\xa4\xa7\xe9\x98\xaa",  // 大阪-大阪-大阪
                               "Kyoto"}};
  const std::string tokyo = "\xe6\x9d\xb1\xe4\xba\xac";
  const TextInput longLabel{"A question longer than the terminal:", "", false, nullptr};
  enum Widget { Text, Password, One, Many };
  const struct {
    const char* name;
    Widget widget;
    const Choice* choice;
    size_t columns;
    std::string keys;
    std::string screen;  // what stays, as written on that terminal
  } cases[] = {
      {"options of 300 columns", One, &wide, 80, down + down + down + up + "\r", "? Region: " + long300[2] + "\n"},
      {"the same, marked", Many, &wide, 80, " " + down + down + " " + up + "\r",
       "? Region: " + long300[0] + ", " + long300[2] + "\n"},
      {"wide characters at the margin", One, &cities, 9, down + "\r", "? City: " + cities.options[1] + "\n"},
      {"a filter of wide characters", One, &cities, 9, tokyo + "x\x7f\r", "? City: " + cities.options[0] + "\n"},
      {"a question wider than the terminal", Text, nullptr, 20, "hello world" + left + left + "\x17x\r",
       "? " + longLabel.label + " hello xld\n"},
      {"wide characters typed", Text, nullptr, 20,
       tokyo + tokyo + tokyo + tokyo + tokyo + tokyo + left + left + left + left + "\x0b!\r",
       "? " + longLabel.label + " " + tokyo + tokyo + tokyo + tokyo + "!\n"},
      {"a hidden answer", Password, nullptr, 20, std::string(40, 'p') + left + "\x15\r",
       "? " + longLabel.label + " *\n"},
  };
  for (const auto& c : cases) {
    Fed f(c.keys, true, c.columns);
    std::string text;
    size_t one;
    std::vector<size_t> many;
    TextInput input = longLabel;
    input.masked = c.widget == Password;
    errors::Error e = c.widget == One    ? SelectOne(f.console, *c.choice, one)
                      : c.widget == Many ? SelectMany(f.console, *c.choice, many)
                                         : ReadText(f.console, input, text);
    ASSERT_FALSE(e) << c.name;
    EXPECT_EQ(f.screen(), shown(c.screen, c.columns)) << c.name;
  }
}

TEST(KeyText, APasteCostsOutputLinearInItsLength) {
  // Pasted at the end, in the middle, masked: a bounded number of bytes per character, however
  // long the answer grows.
  const std::string paste(8000, 'x');
  const struct {
    std::string keys;
    bool masked;
  } cases[] = {
      {paste + "\r", false},
      {"ab\x1b[D" + paste + "\r", false},
      {paste + "\r", true},
  };
  for (const auto& c : cases) {
    Fed f(c.keys, true);
    std::string answer;
    ASSERT_FALSE(ReadText(f.console, {"Name:", "", c.masked, nullptr}, answer));
    EXPECT_EQ(answer.size(), c.keys.size() - (c.keys[0] == 'a' ? 4 : 1));
    EXPECT_LT(f.out.str().size(), 150 * paste.size()) << c.keys.substr(0, 5);
    if (c.keys[0] == 'x') {
      EXPECT_LT(f.out.str().size(), 6 * paste.size());
    }
  }
}

TEST(KeyWidgets, AnAnswerPastTheLimitIsRefused) {
  const std::string keys(MaxAnswerBytes + 1, 'x');
  Fed a(keys, true), b(keys, true), c(keys + "\r", true);
  std::string answer;
  size_t one;
  std::vector<size_t> many;
  EXPECT_TRUE(ReadText(a.console, {"Name:", "", false, nullptr}, answer).is<AnswerTooLongError>());
  EXPECT_TRUE(SelectOne(b.console, kColours, one).is<AnswerTooLongError>());
  EXPECT_TRUE(SelectMany(c.console, kColours, many).is<AnswerTooLongError>());
  EXPECT_LT(b.out.str().size(), 200 * keys.size());  // a filter that matches nothing stays cheap

  Fed atLimit(std::string(MaxAnswerBytes, 'x') + "\r", true);
  ASSERT_FALSE(ReadText(atLimit.console, {"Name:", "", false, nullptr}, answer));
  EXPECT_EQ(answer.size(), MaxAnswerBytes);
}

TEST(Lines, OneLineWithinTheLimit) {
  const std::string full(MaxAnswerBytes, 'x');
  const struct {
    std::string input;
    std::string line;
    bool tooLong;
    bool ended;
  } cases[] = {
      {"abc\nrest", "abc", false, false},
      {"abc", "abc", false, false},
      {"a\r\n", "a", false, false},
      {"\n", "", false, false},
      {"", "", false, true},
      {full + "\n", full, false, false},
      {full + "x", "", true, false},
      {full + "x\n", "", true, false},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::string line;
    errors::Error e = ReadLine(in, line);
    EXPECT_EQ(static_cast<bool>(e.is<AnswerTooLongError>()), c.tooLong) << c.input.size();
    EXPECT_EQ(static_cast<bool>(e.is<EndOfInputError>()), c.ended) << c.input.size();
    if (!e) {
      EXPECT_EQ(line, c.line) << c.input.size();
    }
  }
  std::istringstream in(full + "x\n");
  std::string line;
  EXPECT_EQ(ReadLine(in, line).message(), "answer longer than 65536 bytes");
  // The plain-line widgets refuse it the same way.
  Fed f(std::string(MaxAnswerBytes + 1, 'y') + "\n");
  EXPECT_TRUE(ReadText(f.console, {"Name:", "", false, nullptr}, line).is<AnswerTooLongError>());
}

TEST(KeyText, MasksPasswordAndReportsRejection) {
  Fed f("qqq\rlongenough\r", true);
  std::string answer;
  auto longer = [](const std::string& s) { return s.size() < 8 ? errors::New("too short") : errors::Error{}; };
  ASSERT_FALSE(ReadText(f.console, {"Password:", "", true, longer}, answer));
  EXPECT_EQ(answer, "longenough");
  const std::string out = f.out.str();
  EXPECT_EQ(out.find("qqq"), std::string::npos);
  EXPECT_EQ(out.find("longenough"), std::string::npos);
  EXPECT_NE(out.find("**********"), std::string::npos);
  EXPECT_NE(out.find("\x1b[31mX\x1b[0m Invalid input: too short\x1b[0m\n"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1;32m?\x1b[0m Password: "), std::string::npos);
}

TEST(KeyWidgets, InterruptAndEndOfInputAbort) {
  for (auto [keys, interrupt] : {std::pair{"ab\x03", true}, std::pair{"ab", false}, std::pair{"\x04", false}}) {
    std::string answer;
    size_t one;
    std::vector<size_t> many;
    Fed a(keys, true), b(keys, true), c(keys, true);
    errors::Error errs[] = {ReadText(a.console, {"Name:", "", false, nullptr}, answer),
                            SelectOne(b.console, kColours, one), SelectMany(c.console, kColours, many)};
    for (const auto& e : errs) {
      EXPECT_EQ(static_cast<bool>(e.is<InterruptError>()), interrupt) << keys;
      EXPECT_EQ(static_cast<bool>(e.is<EndOfInputError>()), !interrupt) << keys;
    }
  }
}

TEST(KeySelect, MovesFiltersAndChooses) {
  Choice many{"Pick:", {}};
  for (int i = 1; i <= 12; ++i) many.options.push_back("item" + std::to_string(i));
  struct Case {
    std::string keys;
    const Choice& question;
    size_t want;
  };
  const Case cases[] = {
      {"\r", kColours, 0},
      {"\x1b[B\x1b[B\r", kColours, 2},
      {"\x1b[B\x1b[A\x1b[A\r", kColours, 0},              // no movement above the first
      {"\x1b[B\x1b[B\x1b[B\x1b[B\x1b[B\r", kColours, 3},  // nor below the last
      {"GREEN\r", kColours, 1},                           // filter ignores case
      {"green\x1b[B\r", kColours, 3},                     // moves within the matches
      {"gx\x7f\x1b[B\r", kColours, 3},                    // backspace widens again
      {"zz\r\x7f\x7f\r", kColours, 0},                    // Enter without matches waits
      {downs(9) + "\r", many, 9},
      {"item1\x1b[B\x1b[B\r", many, 10},  // item1, item10, item11
      {"xyz\x15\x1b[B\r", kColours, 1},  // Ctrl-U empties the filter
      {"light gx\x17\r", kColours, 3},    // Ctrl-W takes its last word
      {"b\x1bl\r", kColours, 2},          // Alt-l adds nothing: "b" matches blue alone
      {"b\tl\x1b[1~\r", kColours, 2},    // nor other keys
  };
  for (const auto& c : cases) {
    Fed f(c.keys, true);
    size_t chosen = 99;
    ASSERT_FALSE(SelectOne(f.console, c.question, chosen)) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(chosen, c.want) << ::testing::PrintToString(c.keys);
  }
}

TEST(KeySelect, ShowsSevenOptionsAtATime) {
  Choice many{"Pick:", {}};
  for (int i = 1; i <= 12; ++i) many.options.push_back("item" + std::to_string(i) + "$");
  Fed f(downs(8) + "\r", true);
  size_t chosen;
  ASSERT_FALSE(SelectOne(f.console, many, chosen));
  EXPECT_EQ(chosen, 8u);
  // The last frame before Enter: the cursor on item9 at the bottom of the window item3..item9.
  const std::string out = f.out.str();
  const std::string lastFrame = out.substr(out.rfind("Pick: \n"), out.rfind("\x1b[J") - out.rfind("Pick: \n"));
  EXPECT_EQ(lastFrame.find("item2$"), std::string::npos);
  EXPECT_NE(lastFrame.find("  item3$"), std::string::npos);
  EXPECT_NE(lastFrame.find("> item9$"), std::string::npos);
  EXPECT_EQ(lastFrame.find("item10$"), std::string::npos);
  EXPECT_NE(out.find("Pick: item9$\n"), std::string::npos);  // the final line shows the choice
}

TEST(KeyMultiSelect, TogglesAndConfirms) {
  struct Case {
    std::string keys;
    std::vector<size_t> want;
  };
  const Case cases[] = {
      {"\r", {}},
      {" \x1b[B\x1b[B \r", {0, 2}},
      {"  \r", {}},                                     // space toggles back
      {"\x1b[C\x1b[C\x1b[B\x1b[C\x1b[A\x1b[D\r", {1}},  // right selects, left deselects
      {"\x1b[B\x1b[B gre\x1b[B \r", {2, 3}},            // marks survive filtering
  };
  for (const auto& c : cases) {
    Fed f(c.keys, true);
    std::vector<size_t> chosen{42};
    ASSERT_FALSE(SelectMany(f.console, kColours, chosen)) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(chosen, c.want) << ::testing::PrintToString(c.keys);
  }
}

TEST(Filter, MatchesSubstringsIgnoringCase) {
  const std::vector<std::string> opts{"eu-west-1", "EU-central-1", "us-east-1", "ap-south-1"};
  EXPECT_EQ(Filter(opts, ""), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(Filter(opts, "eu"), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(Filter(opts, "EAST"), (std::vector<size_t>{2}));
  EXPECT_EQ(Filter(opts, "-1"), (std::vector<size_t>{0, 1, 2, 3}));
  EXPECT_EQ(Filter(opts, "x"), (std::vector<size_t>{}));
}

}  // namespace
}  // namespace skyherd::term
