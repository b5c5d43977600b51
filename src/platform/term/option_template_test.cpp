/*
 * These tests cover a sample Region record holding text, number, boolean and nested record fields,
 * rendered through several templates. They also check that a missing field fails and leaves the
 * output untouched, and that Parse refuses template texts it cannot run.
 */
#include "platform/term/option_template.hpp"

#include <gtest/gtest.h>

namespace skyherd::term {
namespace {

// Wraps one named value in a record, used as the nested Inner field that ".Inner.Zone" reaches.
value::Value field(std::string name, value::Value v) {
  value::Field f;
  f.name = std::move(name);
  f.value = std::move(v);
  return value::Value(value::Record{"Inner", {f}});
}

value::Value region() {
  value::Record r{"Region", {}};
  auto add = [&](std::string name, value::Value v) {
    value::Field f;
    f.name = std::move(name);
    f.value = std::move(v);
    r.fields.push_back(std::move(f));
  };
  add("RegionName", "eu-west-1");
  add("Cpu", 2.0);
  add("Ratio", 0.5);
  add("Count", 3);
  add("Enabled", true);
  add("Inner", field("Zone", "a"));
  return value::Value(std::move(r));
}

TEST(OptionTemplate, RendersFieldsByName) {
  struct Case {
    std::string tpl, want;
  };
  const Case cases[] = {
      {"{{ .RegionName }}", "eu-west-1"},
      {"{{.RegionName}}", "eu-west-1"},
      {"{{ .RegionName }} ({{ .Cpu }} CPU, {{ .Ratio }})", "eu-west-1 (2 CPU, 0.5)"},
      {"{{ .Count }}/{{ .Enabled }}", "3/true"},
      {"{{ .Inner.Zone }}", "a"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) {
    OptionTemplate t;
    // An empty error means Parse succeeded.
    ASSERT_FALSE(OptionTemplate::Parse(c.tpl, t)) << c.tpl;
    std::string out;
    ASSERT_TRUE(t.render(region(), out)) << c.tpl;
    EXPECT_EQ(out, c.want) << c.tpl;
  }
}

TEST(OptionTemplate, MissingFieldFailsToRender) {
  OptionTemplate t;
  ASSERT_FALSE(OptionTemplate::Parse("{{ .Nope }}", t));
  std::string out = "unchanged";
  EXPECT_FALSE(t.render(region(), out));
  EXPECT_EQ(out, "unchanged");
}

TEST(OptionTemplate, RejectsWhatItCannotRun) {
  // Texts that are unclosed, lack the dot, use a pipe, hold an empty action, an empty segment or a
  // name starting with a digit.
  for (std::string bad : {"{{ .Name", "{{ Name }}", "{{ .Name | upper }}", "{{ }}", "{{ .a..b }}", "{{ .1x }}"}) {
    OptionTemplate t;
    // A non-empty error is true, so each of these must fail to parse.
    EXPECT_TRUE(OptionTemplate::Parse(bad, t)) << bad;
  }
}

}  // namespace
}  // namespace skyherd::term
