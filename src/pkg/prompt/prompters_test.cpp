/*
 * Tests the widgets against a console built on string streams: feed sets the lines to read, and
 * out collects everything written, which the tests compare literally. Region and its ToValue give
 * record items that option templates can render. Most tests go through askOne, a one-question
 * Flow, so labels get their colon and Init runs as in real use; one test goes through Prompts::Ask
 * in interactive mode.
 */
#include "pkg/prompt/prompters.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "pkg/prompt/flow.hpp"
#include "pkg/prompt/hooks.hpp"
#include "pkg/prompt/validators.hpp"

namespace skyherd::prompt {
namespace {

struct Region {
  std::string RegionName;
  double Cpu = 0;
  bool operator==(const Region&) const = default;
};

// Found by argument-dependent lookup from ItemList::view; it turns a Region into a record whose
// field names templates can use.
value::Value ToValue(const Region& r) {
  value::Record rec{"Region", {}};
  value::Field name, cpu;
  name.name = "RegionName";
  name.value = r.RegionName;
  cpu.name = "Cpu";
  cpu.value = r.Cpu;
  rec.fields = {name, cpu};
  return value::Value(std::move(rec));
}

const std::vector<Region> kRegions{{"eu-west-1", 2}, {"us-east-1", 0.5}};

// Widgets read plain lines from `in` and write to `out` for the length of a test.
class PrompterTest : public ::testing::Test {
 protected:
  void feed(std::string lines) {
    in.str(std::move(lines));
    // clear resets the end-of-input state left by an earlier read, so the new lines can be read.
    in.clear();
  }
  // Runs one question through a flow.
  errors::Error askOne(Question q) {
    Flow f{console()};
    f.AddQuestions({std::move(q)});
    return f.Run();
  }

  term::Console console() { return term::Console{&in, &out, false, -1}; }

  std::istringstream in;
  std::ostringstream out;
};

TEST_F(PrompterTest, TextQuestionAsksAgainAfterRejection) {
  // The empty line is rejected by ValidateEmpty even though the default is empty; the line of two
  // blanks is accepted, and "bob" is never read.
  feed("\n  \nbob\n");
  std::string name;
  Question q;
  q.Label = "Cluster name";
  q.PromptFactory = NewInputPrompterFactory({WithValidate(ValidateEmpty), WithDefault("")});
  q.PostAnswerHook = BindStr(name);
  ASSERT_FALSE(askOne(q));
  EXPECT_EQ(name, "  ");  // blanks count as an entry
  // One rejection prints the X line and then the label again.
  EXPECT_EQ(out.str(), "Cluster name: \nX Invalid input: cannot be empty\nCluster name: \n");
}

TEST_F(PrompterTest, InputPrompterOptions) {
  std::shared_ptr<InputPrompter> p;
  ASSERT_FALSE(NewInputPrompter({WithDefault("5432"), WithDefault("6543")}, p));
  EXPECT_EQ(p->Default(), "6543");  // applied in order

  auto failing = [](InputPrompter&) { return errors::New("bad option"); };
  std::shared_ptr<InputPrompter> none;
  // The failing option stops the ones after it.
  EXPECT_EQ(NewInputPrompter({WithPassword(), failing, WithDefault("x")}, none).message(), "bad option");
  // out is left as it was before the call, which here is null.
  EXPECT_EQ(none, nullptr);

  // An empty entry takes the default, here the later "6543".
  feed("\n");
  p->SetLabel("Port:");
  Answer a;
  ASSERT_FALSE(p->Prompt(console(), a));
  EXPECT_EQ(std::any_cast<std::string>(a), "6543");
}

TEST_F(PrompterTest, PasswordHasNoDefault) {
  // The empty first entry is validated as empty instead of becoming "ignored", because password
  // mode drops the default.
  feed("\nlong-enough-secret\n");
  std::string pw;
  Question q;
  q.Label = "Password";
  q.PromptFactory = NewInputPrompterFactory({WithDefault("ignored"), WithPassword(), WithValidate(ValidatePassword)});
  q.PostAnswerHookE = BindStr(pw);
  ASSERT_FALSE(askOne(q));
  EXPECT_EQ(pw, "long-enough-secret");
  EXPECT_EQ(out.str(), "Password: \nX Invalid input: Password must be 12 characters or more\nPassword: \n");
}

TEST_F(PrompterTest, SelectOverRecordsAnswersTheRecord) {
  // Chooses by number; options are numbered from 1, so "2" is us-east-1.
  feed("2\n");
  auto sel = std::make_shared<SelectPrompter>();
  sel->DisplayTemplate = "{{ .RegionName }} ({{ .Cpu }} vCPU)";
  sel->ItemsFunc = [](ItemList& out) {
    out = kRegions;
    return errors::Error{};
  };
  Region chosen;
  Question q;
  q.Label = "Region";
  q.Prompt = sel;
  q.PostAnswerHookE = BindObj(chosen);
  ASSERT_FALSE(askOne(q));
  EXPECT_EQ(chosen, kRegions[1]);
  EXPECT_EQ(out.str(), "Region:\n  1) eu-west-1 (2 vCPU)\n  2) us-east-1 (0.5 vCPU)\n> \n");
  EXPECT_EQ(sel->GetItems().size(), 2u);
  EXPECT_EQ(std::any_cast<Region>(sel->GetItem(0)), kRegions[0]);
  // Index 2 is past the end, so GetItem gives an empty Answer.
  EXPECT_FALSE(sel->GetItem(2).has_value());
}

TEST_F(PrompterTest, SelectOverTextsAnswersTheText) {
  // Chooses by the option text.
  feed("json\n");
  std::string mode;
  Question q;
  q.Label = "Output mode";
  q.Prompt = NewSimpleSelect({"table", "json"});
  q.PostAnswerHookE = BindStr(mode);
  ASSERT_FALSE(askOne(q));
  EXPECT_EQ(mode, "json");
}

TEST_F(PrompterTest, MultiSelectAnswersTheChosenItems) {
  // A name and a number, comma-separated; the answer follows option order even though us-east-1 is
  // typed first.
  feed("us-east-1, 1\n");
  auto sel = std::make_shared<MultiSelectPrompter>();
  sel->MainDisplayField = "RegionName";
  sel->Items = kRegions;
  EXPECT_EQ(sel->GetItems().size(), 2u);  // Items while unresolved
  std::vector<Region> chosen;
  Question q;
  q.Label = "Regions";
  q.Prompt = sel;
  // Typed as the vector of the item type, which is what MultiSelectPrompter answers.
  q.PostAnswerHook = [&](const std::vector<Region>& r) { chosen = r; };
  ASSERT_FALSE(askOne(q));
  EXPECT_EQ(chosen, kRegions);
}

TEST_F(PrompterTest, OptionTextFallsBackToTheItemsDefaultForm) {
  feed("1\n");
  auto sel = std::make_shared<SelectPrompter>();
  // No such field, so the option text falls back to the record's generic form.
  sel->MainDisplayField = "Missing";
  sel->Items = kRegions;
  Question q;
  q.Label = "Region";
  q.Prompt = sel;
  ASSERT_FALSE(askOne(q));
  EXPECT_NE(out.str().find("  1) {eu-west-1 2}\n"), std::string::npos);
}

// Each broken widget fails in Init or, for empty lists, at the start of Prompt; the expected
// labels show the colon the flow added.
TEST_F(PrompterTest, ChoicePreparationErrors) {
  auto both = std::make_shared<SelectPrompter>();
  both->Items = std::vector<std::string>{"a"};
  both->ItemsFunc = [](ItemList&) { return errors::Error{}; };
  auto neither = std::make_shared<MultiSelectPrompter>();
  auto failing = std::make_shared<SelectPrompter>();
  failing->ItemsFunc = [](ItemList&) { return errors::New("service down"); };
  auto badTemplate = std::make_shared<SelectPrompter>();
  badTemplate->Items = kRegions;
  badTemplate->DisplayTemplate = "{{ .RegionName";
  auto empty = std::make_shared<SelectPrompter>();
  empty->Items = std::vector<Region>{};
  auto emptyMulti = std::make_shared<MultiSelectPrompter>();
  emptyMulti->ItemsFunc = [](ItemList& out) {
    out = std::vector<std::string>{};
    return errors::Error{};
  };

  struct Case {
    PrompterPtr widget;
    std::string want;
  };
  const Case cases[] = {
      {both, "the Items and the ItemsFunc are mutually exclusive, label is Region:"},
      {neither, "must set Items or ItemsFunc, label is Region:"},
      {failing, "service down"},
      {badTemplate, "template: unclosed action"},
      {empty, "there are no options available to select a \"Region\""},
      {emptyMulti, "there are no options available to select a \"Region\""},
  };
  for (const auto& c : cases) {
    Question q;
    q.Label = "Region";
    q.Prompt = c.widget;
    EXPECT_EQ(askOne(q).message(), c.want);
  }
  EXPECT_EQ(out.str(), "");  // nothing was shown
}

TEST_F(PrompterTest, AskGoesThroughTheQuestionsInOrder) {
  // The console is handed to Prompts, which builds the flow on it; interactive is always on.
  Prompts prompts{.console = console(), .interactive = [] { return true; }};
  // The empty name is rejected once, then "bob" is taken, then the region is chosen by name.
  feed("\nbob\nus-east-1\n");
  std::string name;
  Region region;
  auto regions = std::make_shared<SelectPrompter>();
  regions->MainDisplayField = "RegionName";
  regions->ItemsFunc = [](ItemList& out) {
    out = kRegions;
    return errors::Error{};
  };
  errors::Error e = prompts.Ask({
      {.PromptFactory = NewInputPrompterFactory({WithValidate(ValidateEmpty)}),
       .Label = "Name",
       .PostAnswerHookE = BindStr(name)},
      {.Prompt = regions, .Label = "Region", .PostAnswerHookE = BindObj(region)},
  });
  ASSERT_FALSE(e);
  EXPECT_EQ(name, "bob");
  EXPECT_EQ(region, kRegions[1]);
  EXPECT_EQ(out.str(),
            "Name: \nX Invalid input: cannot be empty\nName: \n"
            "Region:\n  1) eu-west-1\n  2) us-east-1\n> \n");
}

TEST_F(PrompterTest, EndedInputFailsTheFlow) {
  // No input at all: the flow's error keeps its EndOfInputError type.
  feed("");
  Question q;
  q.Label = "Name";
  q.PromptFactory = NewInputPrompterFactory({});
  EXPECT_TRUE(askOne(q).is<term::EndOfInputError>());
}

}  // namespace
}  // namespace skyherd::prompt
