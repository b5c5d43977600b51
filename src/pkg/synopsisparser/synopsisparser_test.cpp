#include "pkg/synopsisparser/synopsisparser.hpp"

#include <gtest/gtest.h>

#include "platform/cli/flags.hpp"

namespace skyherd::synopsisparser {
namespace {

// A compact text form of a synopsis: flags ("+" required, "?" optional), arguments with index,
// groups ("!" at least one) with their alternatives.
std::string describe(const Synopsis& s) {
  std::string out;
  for (const auto& f : s.Flags) out += (f.Required ? "+" : "?") + f.Name + " ";
  for (const auto& a : s.Arguments) out += (a.Required ? "+" : "?") + a.Name + "@" + std::to_string(a.Index) + " ";
  for (const auto& g : s.MutuallyExclusives) {
    out += g.AtLeastOne ? "!{" : "{";
    for (const auto& alt : g.Flags) {
      out += "(";
      for (const auto& f : alt) out += (f.Required ? "+" : "?") + f.Name + " ";
      out += ")";
    }
    out += "} ";
  }
  return out;
}

TEST(SynopsisParserTest, Parses) {
  struct Case {
    std::string text, want;
  };
  for (const auto& c : std::vector<Case>{
           {"{--id|--name}", "!{(+id )(+name )} "},
           {"{--id | --provider --region --name} [--metrics] [--logs]",
            "?metrics ?logs !{(+id )(+provider +region +name )} "},
           {"[--id | --provider --region [--name]] [--deleted]", "?deleted {(+id )(+provider +region ?name )} "},
           {"--provider --project --passport", "+provider +project +passport "},
           {"{  --id |\n\t--provider\n\t--region  } \n [--deleted]\t", "?deleted !{(+id )(+provider +region )} "},
           {"\u00a0--id\u3000", "+id "},
           {"name [region] --x_y-2", "+x_y-2 +name@0 ?region@0 "},
           {"src dst", "+src@0 +dst@1 "},
           {"{--a||--b}", "!{(+a )()(+b )} "},
           {"", ""},
       }) {
    Parser p(c.text);
    ASSERT_TRUE(p.IsValidPair()) << c.text;
    EXPECT_EQ(describe(p.Parse()), c.want) << c.text;
  }
}

TEST(SynopsisParserTest, ValidPairs) {
  struct Case {
    std::string text;
    bool valid;
  };
  for (const auto& c : std::vector<Case>{
           {"[{--a|--b}]", true},
           {"[--a] {--b}", true},
           {"[--a}", false},
           {"{--a", false},
           {"--a]", false},
           {"[{--a]}", false},
       })
    EXPECT_EQ(Parser(c.text).IsValidPair(), c.valid) << c.text;
}

TEST(SynopsisParserTest, Pieces) {
  EXPECT_EQ(Parser::ExtractPair("x [a {b} [c]] d"), (std::pair<long, long>{2, 12}));
  EXPECT_EQ(Parser::ExtractPair("{a [b]"), (std::pair<long, long>{-1, -1}));
  EXPECT_EQ(Parser::ExtractPair("none"), (std::pair<long, long>{-1, -1}));
  auto [end, flag] = Parser::ParseFlag("---x --name-2 rest");
  EXPECT_EQ(end, 4u);
  EXPECT_EQ(flag.Name, "x");
  EXPECT_TRUE(flag.Required);
}

TEST(SynopsisParserTest, DefectsThrow) {
  for (std::string text : {"{--a | x}", "{--a |  | --b}", "<name>", "- -"}) {
    Parser p(text);
    EXPECT_THROW(p.Parse(), std::logic_error) << text;
  }
}

TEST(MutuallyExclusiveTest, StringAndChangedGroup) {
  Parser p("{ --account-id | --subscription-id | --gcp-project-id }");
  auto group = p.Parse().MutuallyExclusives.at(0);
  EXPECT_EQ(group.String(), "[account-id], [subscription-id], [gcp-project-id]");

  auto monitoring = Parser("{--id | --provider --region --name}").Parse().MutuallyExclusives.at(0);
  EXPECT_EQ(monitoring.String(), "[id], [provider region name]");
  cli::FlagSet flags;
  for (auto name : {"id", "provider", "region", "name"}) flags.StringVar(nullptr, name, "", "", "");
  EXPECT_TRUE(monitoring.ChangedGroup(flags).empty());
  ASSERT_FALSE(flags.Parse({"--region", "r", "--name", "n"}));
  ASSERT_EQ(monitoring.ChangedGroup(flags).size(), 1u);  // once, though two of its flags were given
  EXPECT_EQ(monitoring.ChangedGroup(flags)[0].at(0).Name, "provider");
  ASSERT_FALSE(flags.Parse({"--id", "1"}));
  EXPECT_EQ(monitoring.ChangedGroup(flags).size(), 2u);
}

}  // namespace
}  // namespace skyherd::synopsisparser
