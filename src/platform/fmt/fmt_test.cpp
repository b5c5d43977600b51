#include "platform/fmt/fmt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/fmt/number.hpp"

namespace skyherd::fmt {
namespace {

using value::Field;
using value::List;
using value::Members;
using value::Record;
using value::Value;

TEST(FormatFloat, ShortestGeneralForm) {
  const struct {
    double in;
    const char* want;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {3, "3"},
      {2.5, "2.5"},
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {-1e21, "-1e+21"},
      {1e100, "1e+100"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::nan(""), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.in), c.want) << c.in;
}

TEST(Sprintf, Verbs) {
  const errors::Error boom = errors::New("boom");
  const errors::Error none;
  const std::vector<std::string> names{"a", "b c"};
  const std::string s = "str";
  const std::string_view sv = "view";
  const struct {
    std::string got;
    const char* want;
  } cases[] = {
      {Sprintf("plain"), "plain"},
      {Sprintf("100%%"), "100%"},
      {Sprintf("%v|%s|%v", s, sv, "lit"), "str|view|lit"},
      {Sprintf("%d %v %d", 42, -7L, std::size_t{3}), "42 -7 3"},
      {Sprintf("%v %v", true, false), "true false"},
      {Sprintf("%v %v %v", 1e6, 0.5, 3.0), "1e+06 0.5 3"},
      {Sprintf("%v / %s / %q", boom, boom, boom), "boom / boom / \"boom\""},
      {Sprintf("%v", none), "<nil>"},
      {Sprintf("%v %s %q", names, names, names), "[a b c] [a b c] [\"a\" \"b c\"]"},
      {Sprintf("%q", "say \"hi\"\\\n\t"), R"("say \"hi\"\\\n\t")"},
      {Sprintf("%q", std::string("\x01\x7f\xff", 3)), R"("\x01\x7f\xff")"},
      {Sprintf("%q", "caf\u00e9 \u00a0\u2028"), "\"caf\u00e9 \\u00a0\\u2028\""},
      {Sprintf("%q", "\U0001F600 \U000F0000"), "\"\U0001F600 \\U000f0000\""},
      {Sprintf("%q", 65), "'A'"},
      {Sprintf("%T %T %T %T %T", s, 1, 1.5, true, names), "string int float64 bool []string"},
      {Sprintf("%[2]s-%[1]s-%[2]s", "a", "b"), "b-a-b"},
      {Sprintf("%[1]v %v", "a", "b"), "a b"},
      {Sprintf("%[3]v", "a"), "%!v(BADINDEX)"},
      {Sprintf("%v %v", "a"), "a %!v(MISSING)"},
      {Sprintf("%s", "a", 1, "x"), "a%!(EXTRA int=1, string=x)"},
      {Sprintf("%d", "a"), "%!d(string=a)"},
      {Sprintf("%s", 5), "%!s(int=5)"},
      {Sprintf("%d", 1.5), "%!d(float64=1.5)"},
      {Sprintf("%s", none), "%!s(<nil>)"},
      {Sprintf("%x", 1), "%!x(int=1)"},
      {Sprintf("trailing %"), "trailing %!(NOVERB)"},
      {Sprintf("[%-6s][%6s][%.2s][%05d][%+d]", "ab", "ab", "abc", -42, 3), "[ab    ][    ab][ab][-0042][+3]"},
      {Sprintf("[%-4s]", "\u00e9"), "[\u00e9   ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Sprintf, DefaultFormOfValues) {
  Record inner{"Inner", {Field{"N", "n", {}, false, Value(1)}}};
  Record rec{"Rec",
             {Field{"Name", "name", {}, false, Value("x")}, Field{"Size", "size", {}, false, Value(2e6)},
              Field{"Ptr", "ptr", {}, false, Value()}, Field{"Inner", "inner", {}, false, Value(inner)},
              Field{"Tags", "tags", {}, false, Value(List{Value("a"), Value("b")})}}};
  Members map{{"b", Value(2.0)}, {"a", Value("x")}, {"B", Value(true)}};
  const struct {
    Value in;
    const char* want;
  } cases[] = {
      {Value(), "<nil>"},
      {Value(7), "7"},
      {Value(1234567.0), "1.234567e+06"},
      {Value("text"), "text"},
      {Value(List{}), "[]"},
      {Value(List{Value(1), Value("a b"), Value()}), "[1 a b <nil>]"},
      {Value(map), "map[B:true a:x b:2]"},
      {Value(Members{}), "map[]"},
      {Value(rec), "{x 2e+06 <nil> {1} [a b]}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValue(c.in), c.want);
    EXPECT_EQ(Sprintf("%v", c.in), c.want);
  }
  EXPECT_EQ(Sprintf("%+v", Value(inner)), "{N:1}");
  EXPECT_EQ(Sprintf("%T|%T|%T", Value(rec), Value(List{}), Value()), "Rec|[]interface {}|<nil>");
}

TEST(Errorf, WrapsTheFirstErrorArgument) {
  struct Kind : errors::ErrorBase {
    std::string message() const override { return "root cause"; }
  };
  const errors::Error root = errors::Make<Kind>();
  const errors::Error other = errors::New("other");

  errors::Error e = Errorf("Fail to read %v. %w", "nrvl.json", root);
  EXPECT_EQ(e.message(), "Fail to read nrvl.json. root cause");
  EXPECT_FALSE(e.is<Kind>());
  EXPECT_NE(e.as<Kind>(), nullptr);

  errors::Error twice = Errorf("%w; %w", other, root);
  EXPECT_EQ(twice.message(), "other; root cause");
  EXPECT_EQ(twice.base()->unwrap(), other.base());

  errors::Error plain = Errorf("%v", root);
  EXPECT_EQ(plain.message(), "root cause");
  EXPECT_EQ(plain.as<Kind>(), nullptr);

  EXPECT_EQ(Errorf("bad %w", "text").message(), "bad %!w(string=text)");
  EXPECT_EQ(Errorf("nil %w", errors::Error()).message(), "nil %!w(<nil>)");
}

}  // namespace
}  // namespace skyherd::fmt
