/*
 * Tests the flag set through a fixture that defines one flag of each kind and renders everything
 * parsing wrote into one line of text, so each parse case is just arguments plus the expected text
 * or error message. The parameterized suites cover accepted forms and failures; the single tests
 * cover the Changed mark, the help request on a set without a help flag, custom values with a
 * no-option default, self-owned storage with the Get* readers, empty list values, redefinition,
 * the aligned usage text, and the CSV reader and writer used by list values.
 */
#include "platform/cli/flags.hpp"

#include <gtest/gtest.h>

namespace skyherd::cli {
namespace {

// One flag of every kind, read back as text after parsing.
struct Fixture {
  // The initial values equal the defaults given to the definitions below, so a parse that sets
  // nothing leaves state() equal to kDefaults.
  std::string output = "table", name;
  bool yes = false, debug = false;
  std::int64_t count = 0;
  std::vector<std::string> tags;
  std::map<std::string, std::string> labels;
  FlagSet flags;

  Fixture() {
    flags.StringVar(&output, "output", "o", "table", "output format");
    flags.StringVar(&name, "name", "n", "", "name");
    flags.BoolVar(&yes, "yes", "y", false, "auto-confirm");
    flags.BoolVar(&debug, "debug", "d", false, "debug");
    // No shorthand here, which is why the usage text shows "--count" indented past the "-x, "
    // column.
    flags.IntVar(&count, "count", "", 0, "count");
    flags.StringSliceVar(&tags, "tag", "t", {}, "tags");
    flags.StringToStringVar(&labels, "label", "l", {}, "labels");
  }

  // Renders all variables, then Args(), in a fixed order; list items are bracketed so empty items
  // and embedded commas stay visible, and labels appear in key order because std::map iterates
  // sorted, e.g. "k=v" then "a=1,b=2=3" print as [a:1][b:2=3][k:v].
  std::string state() const {
    std::string s = "o=" + output + " n=" + name + " y=" + (yes ? "1" : "0") + " d=" + (debug ? "1" : "0") +
                    " c=" + std::to_string(count) + " t=";
    for (const auto& t : tags) s += "[" + t + "]";
    s += " l=";
    for (const auto& [k, v] : labels) s += "[" + k + ":" + v + "]";
    s += " args=";
    for (const auto& a : flags.Args()) s += "[" + a + "]";
    return s;
  }
};

struct ParseCase {
  std::vector<std::string> args;
  std::string want;  // state() on success, else the error text
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// Compares the error text when Parse fails and the state text otherwise, so each case names
// exactly one outcome.
TEST_P(ParseTest, Parses) {
  Fixture f;
  auto err = f.flags.Parse(GetParam().args);
  EXPECT_EQ(err ? err.message() : f.state(), GetParam().want);
}

// What state() gives after a parse that changed no flag and left no positional arguments.
const std::string kDefaults = "o=table n= y=0 d=0 c=0 t= l= args=";

// Notable rows: "--name --yes" shows a string flag takes the next word even when it looks like a
// flag; "--yes false" shows a bool never takes the next word, which stays positional; "-ydojson"
// shows shorthands group until one that takes a value, which consumes the rest of the word; "0x1f"
// reads as hexadecimal 31; "b=2=3" splits only at the first "=", so the key is b and the value
// 2=3; a repeated label key keeps the last value.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseTest,
    ::testing::Values(ParseCase{{}, kDefaults}, ParseCase{{"--output=json"}, "o=json n= y=0 d=0 c=0 t= l= args="},
                      ParseCase{{"--output", "json"}, "o=json n= y=0 d=0 c=0 t= l= args="},
                      ParseCase{{"-o", "json"}, "o=json n= y=0 d=0 c=0 t= l= args="},
                      ParseCase{{"-ojson"}, "o=json n= y=0 d=0 c=0 t= l= args="},
                      ParseCase{{"-o=json"}, "o=json n= y=0 d=0 c=0 t= l= args="}, ParseCase{{"--name="}, kDefaults},
                      ParseCase{{"--name", "--yes"}, "o=table n=--yes y=0 d=0 c=0 t= l= args="},
                      ParseCase{{"-yd"}, "o=table n= y=1 d=1 c=0 t= l= args="},
                      ParseCase{{"-ydojson"}, "o=json n= y=1 d=1 c=0 t= l= args="},
                      ParseCase{{"-yo", "xml"}, "o=xml n= y=1 d=0 c=0 t= l= args="},
                      ParseCase{{"--yes", "false"}, "o=table n= y=1 d=0 c=0 t= l= args=[false]"},
                      ParseCase{{"--yes=false", "-d=true"}, "o=table n= y=0 d=1 c=0 t= l= args="},
                      ParseCase{{"a", "--yes", "b"}, "o=table n= y=1 d=0 c=0 t= l= args=[a][b]"},
                      ParseCase{{"a", "--", "--yes", "-o"}, "o=table n= y=0 d=0 c=0 t= l= args=[a][--yes][-o]"},
                      ParseCase{{"-", "x"}, "o=table n= y=0 d=0 c=0 t= l= args=[-][x]"},
                      ParseCase{{"--count=0x1f"}, "o=table n= y=0 d=0 c=31 t= l= args="},
                      ParseCase{{"--count", "-12"}, "o=table n= y=0 d=0 c=-12 t= l= args="},
                      // 64 bits, both ends of the range
                      ParseCase{{"--count", "3000000000"}, "o=table n= y=0 d=0 c=3000000000 t= l= args="},
                      ParseCase{{"--count", "-9223372036854775808"},
                                "o=table n= y=0 d=0 c=-9223372036854775808 t= l= args="},
                      ParseCase{{"-t", "a,b", "--tag=c"}, "o=table n= y=0 d=0 c=0 t=[a][b][c] l= args="},
                      ParseCase{{"--tag", "\"a,b\",c"}, "o=table n= y=0 d=0 c=0 t=[a,b][c] l= args="},
                      ParseCase{{"--tag", "\"say \"\"hi\"\"\""}, "o=table n= y=0 d=0 c=0 t=[say \"hi\"] l= args="},
                      ParseCase{{"-l", "k=v", "--label", "a=1,b=2=3"},
                                "o=table n= y=0 d=0 c=0 t= l=[a:1][b:2=3][k:v] args="},
                      ParseCase{{"-l", "\"k=v w\""}, "o=table n= y=0 d=0 c=0 t= l=[k:v w] args="},
                      ParseCase{{"-l", "k=1", "-l", "k=2"}, "o=table n= y=0 d=0 c=0 t= l=[k:2] args="},
                      // One "=": the whole text is one pair, commas included.
                      ParseCase{{"-l", "a=1,b"}, "o=table n= y=0 d=0 c=0 t= l=[a:1,b] args="}));

// "-yx" reports only the unknown letter, and "-yo" fails because o ends the group with no next
// word; 9223372036854775808 is one past the 64-bit maximum and -9223372036854775809 one below the
// minimum. Some rows succeed: "--tag=" leaves no tags, and an empty "--tag" after "--tag x" keeps
// [x]. "a=1,b=2,c" fails on c because more than one "=" makes the commas separate pairs, whereas
// "a=1,b" with one "=" is a single pair.
INSTANTIATE_TEST_SUITE_P(
    Errors, ParseTest,
    ::testing::Values(ParseCase{{"--x"}, "unknown flag: --x"}, ParseCase{{"--x=1"}, "unknown flag: --x"},
                      ParseCase{{"-x"}, "unknown shorthand flag: 'x' in -x"},
                      ParseCase{{"-yx"}, "unknown shorthand flag: 'x' in -x"},
                      ParseCase{{"--output"}, "flag needs an argument: --output"},
                      ParseCase{{"-o"}, "flag needs an argument: 'o' in -o"},
                      ParseCase{{"-yo"}, "flag needs an argument: 'o' in -o"},
                      ParseCase{{"---x"}, "bad flag syntax: ---x"}, ParseCase{{"--=x"}, "bad flag syntax: --=x"},
                      ParseCase{{"--yes=maybe"},
                                "invalid argument \"maybe\" for \"-y, --yes\" flag: strconv.ParseBool: parsing "
                                "\"maybe\": invalid syntax"},
                      ParseCase{{"--count", "ten"},
                                "invalid argument \"ten\" for \"--count\" flag: strconv.ParseInt: parsing "
                                "\"ten\": invalid syntax"},
                      ParseCase{{"--count", "9223372036854775808"},
                                "invalid argument \"9223372036854775808\" for \"--count\" flag: "
                                "strconv.ParseInt: parsing \"9223372036854775808\": value out of range"},
                      ParseCase{{"--count", "-9223372036854775809"},
                                "invalid argument \"-9223372036854775809\" for \"--count\" flag: "
                                "strconv.ParseInt: parsing \"-9223372036854775809\": value out of range"},
                      ParseCase{{"--tag="}, kDefaults},
                      ParseCase{{"--tag", "x", "--tag", ""}, "o=table n= y=0 d=0 c=0 t=[x] l= args="},
                      ParseCase{{"--tag", "a\"b"},
                                "invalid argument \"a\\\"b\" for \"-t, --tag\" flag: parse error on line 1, "
                                "column 2: bare \" in non-quoted field"},
                      ParseCase{{"--label", "novalue"},
                                "invalid argument \"novalue\" for \"-l, --label\" flag: novalue must be "
                                "formatted as key=value"},
                      ParseCase{{"--label", "a=1,b=2,c"},
                                "invalid argument \"a=1,b=2,c\" for \"-l, --label\" flag: c must be formatted "
                                "as key=value"}));

// Changed follows being given, not the value differing from the default; an undefined name reports
// false rather than failing.
TEST(FlagSetTest, ChangedOnlyWhenGiven) {
  Fixture f;
  ASSERT_FALSE(f.flags.Parse({"--output=table", "-y"}));
  EXPECT_TRUE(f.flags.Changed("output"));  // given with its default value: still given
  EXPECT_TRUE(f.flags.Changed("yes"));
  EXPECT_FALSE(f.flags.Changed("name"));
  EXPECT_FALSE(f.flags.Changed("nope"));
}

// "-yh" shows h is recognised inside a shorthand group too; with no help flag defined the result
// is HelpRequested instead of an unknown-flag error.
TEST(FlagSetTest, HelpWithoutHelpFlagIsTheHelpRequest) {
  for (auto arg : {"-h", "--help", "-yh"}) {
    Fixture f;
    EXPECT_TRUE(f.flags.Parse({arg}).is<HelpRequested>()) << arg;
  }
}

// A value of its own kind: accepts any text, reports type "bool", shows nothing.
class AnyText : public Value {
 public:
  // Records every text the parser hands over and never fails, so the test sees exactly what
  // reached Set.
  errors::Error Set(const std::string& text) override {
    seen.push_back(text);
    return {};
  }
  // With this type the usage text prints no value word after the flag name, as the Usages test
  // shows for --interactive.
  std::string Type() const override { return "bool"; }
  std::string String() const override { return ""; }
  std::vector<std::string> seen;
};

// With NoOptDefVal set, a bare flag passes "NoOpt" to Set and leaves the next word positional ("x"
// ends up in Args), while "=false" passes its own text; every case marks the flag Changed,
// including the grouped "-yI".
TEST(FlagSetTest, CustomValueWithOptionalValue) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> seen, rest;
  };
  for (const auto& c : std::vector<Case>{
           {{"-I"}, {"NoOpt"}, {}},
           {{"--interactive", "x"}, {"NoOpt"}, {"x"}},
           {{"--interactive=false"}, {"false"}, {}},
           {{"-yI"}, {"NoOpt"}, {}},
       }) {
    Fixture f;
    auto v = std::make_shared<AnyText>();
    // Var returns the new Flag, so the no-option default is set on it before Parse runs.
    f.flags.Var(v, "interactive", "I", "Execute command interactively").NoOptDefVal = "NoOpt";
    ASSERT_FALSE(f.flags.Parse(c.args));
    EXPECT_EQ(v->seen, c.seen);
    EXPECT_EQ(f.flags.Args(), c.rest);
    EXPECT_TRUE(f.flags.Changed("interactive"));
  }
}

// With null targets each value keeps its own storage: the bool default true survives unparsed,
// "--l=y" replaces the default list {"x"} rather than appending, and the readers give nullopt both
// for an unknown name and for a flag of another kind.
TEST(FlagSetTest, OwnStorageAndGetters) {
  FlagSet flags;
  flags.StringVar(nullptr, "s", "", "d", "");
  flags.BoolVar(nullptr, "b", "", true, "");
  flags.IntVar(nullptr, "i", "", 3, "");
  flags.StringSliceVar(nullptr, "l", "", {"x"}, "");
  flags.StringToStringVar(nullptr, "m", "", {}, "");
  ASSERT_FALSE(flags.Parse({"--l=y", "--m", "a=b", "--i=4"}));
  EXPECT_EQ(flags.GetString("s"), "d");
  EXPECT_EQ(flags.GetBool("b"), true);
  EXPECT_EQ(flags.GetInt("i"), 4);
  EXPECT_EQ(flags.GetStringSlice("l"), std::vector<std::string>{"y"});
  EXPECT_EQ(flags.GetStringToString("m"), (std::map<std::string, std::string>{{"a", "b"}}));
  EXPECT_EQ(flags.GetBool("s"), std::nullopt);  // wrong kind
  EXPECT_EQ(flags.GetString("none"), std::nullopt);
  // Set marks the flag Changed just as a command-line value does; an unknown name yields "no such
  // flag -none".
  ASSERT_FALSE(flags.Set("s", "e"));
  EXPECT_TRUE(flags.Changed("s"));
  EXPECT_EQ(flags.Set("none", "x").message(), "no such flag -none");
}

// In each of the three spellings an empty value empties the list, replacing the default {"a","b"}
// instead of adding one empty string, and still counts as given.
TEST(FlagSetTest, AnEmptyListValueIsAnEmptyList) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--zone", ""}, {"--zone="}, {"-z", ""}}) {
    FlagSet flags;
    std::vector<std::string> zones;
    flags.StringSliceVar(&zones, "zone", "z", {"a", "b"}, "");
    ASSERT_FALSE(flags.Parse(args)) << args[0];
    EXPECT_TRUE(zones.empty()) << args[0];
    EXPECT_TRUE(flags.Changed("zone")) << args[0];
  }
}

// Both a taken long name ("yes") and a taken shorthand ("y"), both from the fixture, throw.
TEST(FlagSetTest, RedefinitionIsAProgrammingError) {
  Fixture f;
  EXPECT_THROW(f.flags.BoolVar(nullptr, "yes", "", false, ""), std::logic_error);
  EXPECT_THROW(f.flags.BoolVar(nullptr, "other", "y", false, ""), std::logic_error);
}

// Rows are in name order with the hidden flag absent; the usage column is set by the longest left
// part, "  -l, --label stringToString" at 28 characters, plus three spaces. A backquoted `path`
// replaces the type word and loses its quotes, list kinds show "strings", and defaults are printed
// only when not zero: "table" quoted and [a,b] for the list, while empty, false and 0 are omitted.
TEST(FlagSetTest, Usages) {
  Fixture f;
  f.flags.Var(std::make_shared<AnyText>(), "interactive", "I", "Execute command interactively").NoOptDefVal = "NoOpt";
  f.flags.StringVar(nullptr, "file", "", "", "read `path` from");
  f.flags.StringSliceVar(nullptr, "zone", "", {"a", "b"}, "zones");
  f.flags.BoolVar(nullptr, "secret", "", false, "hidden").Hidden = true;
  EXPECT_EQ(f.flags.FlagUsages(),
            "      --count int              count\n"
            "  -d, --debug                  debug\n"
            "      --file path              read path from\n"
            "  -I, --interactive[=NoOpt]    Execute command interactively\n"
            "  -l, --label stringToString   labels\n"
            "  -n, --name string            name\n"
            "  -o, --output string          output format (default \"table\")\n"
            "  -t, --tag strings            tags\n"
            "  -y, --yes                    auto-confirm\n"
            "      --zone strings           zones (default [a,b])\n");
}

// ReadCSV returns only the first record ("a,b\nc" gives a and b), skips leading blank lines, keeps
// surrounding spaces, lets a quoted field span a newline, reports "EOF" for empty input, and
// places errors by line and column.
TEST(CSVTest, ReadAndWrite) {
  struct Case {
    std::string in;
    std::vector<std::string> fields;
    std::string err;
  };
  for (const auto& c : std::vector<Case>{
           {"a,b", {"a", "b"}, ""},
           {"a,", {"a", ""}, ""},
           {",", {"", ""}, ""},
           {" a , b", {" a ", " b"}, ""},
           {"\"a\nb\",c", {"a\nb", "c"}, ""},
           {"a,b\nc", {"a", "b"}, ""},
           {"\n\na", {"a"}, ""},
           {"", {}, "EOF"},
           {"\"a\"b", {}, "parse error on line 1, column 4: extraneous or missing \" in quoted-field"},
           {"\"ab", {}, "parse error on line 1, column 4: extraneous or missing \" in quoted-field"},
       }) {
    std::vector<std::string> fields;
    auto err = ReadCSV(c.in, fields);
    EXPECT_EQ(err.message(), c.err) << c.in;
    // Fields are compared only on success; after a failure the cases make no claim about them.
    if (!err) EXPECT_EQ(fields, c.fields) << c.in;
  }
  // Fields holding a comma, a quote or a leading space are quoted, with inner quotes doubled; "b
  // c" stays bare, and the empty last field leaves a trailing comma.
  EXPECT_EQ(WriteCSV({"a", "b c", "d,e", "f\"g", " h", ""}), "a,b c,\"d,e\",\"f\"\"g\",\" h\",");
}

}  // namespace
}  // namespace skyherd::cli
