/*
 * Tests Flow with questions whose widgets answer from a script and log each step into a shared,
 * thread-safe Journal. The tests check what ran before what by comparing the order of logged
 * events. FlowTest::question builds a question whose hook stores the answer under the question's
 * name, so answer() shows which hooks ran. Some tests block one widget's beforeAsk until another
 * task logs an event, which forces asking one question to overlap with preparing another. The last
 * tests drive Prompts::Ask with a counting Flower to check what happens with interactive mode off
 * and on.
 */
#include "pkg/prompt/flow.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "pkg/prompt/hooks.hpp"

namespace skyherd::prompt {
namespace {

using namespace std::chrono_literals;

// What happened during a flow, in order, from every task.
class Journal {
 public:
  // Every add wakes every waiter; each waiter rechecks its own event through the predicate, so
  // waiters for other events go back to sleep.
  void add(const std::string& event) {
    std::lock_guard lock(m_);
    events_.push_back(event);
    cv_.notify_all();
  }
  // Waits (at most `limit`) until the event has happened.
  bool waitFor(const std::string& event, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_);
    // An event added before the call is found at once by the predicate; false comes back only when
    // the limit passes and the event is still absent.
    return cv_.wait_for(lock, limit, [&] { return has(event); });
  }
  std::vector<std::string> events() {
    std::lock_guard lock(m_);
    return events_;
  }
  // True only when both events occurred and the first occurrence of a comes before the first
  // occurrence of b; a missing event gives false rather than a failure.
  bool before(const std::string& a, const std::string& b) {
    // Compares on a copy, so the check sees one snapshot and does not hold the lock while
    // searching.
    auto ev = events();
    auto ia = std::find(ev.begin(), ev.end(), a), ib = std::find(ev.begin(), ev.end(), b);
    return ia != ev.end() && ib != ev.end() && ia < ib;
  }

 private:
  // Called only from the wait predicate, where m_ is already held.
  bool has(const std::string& e) const { return std::find(events_.begin(), events_.end(), e) != events_.end(); }
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

// A widget that answers from a script and records what it is asked.
class ScriptedPrompter : public Prompter {
 public:
  ScriptedPrompter(Journal& j, std::string name, Answer answer)
      : j_(j), name_(std::move(name)), answer_(std::move(answer)) {}
  // Logs before returning initErr, so an "init" event shows that preparation reached Init even
  // when it fails.
  errors::Error Init() override {
    j_.add("init " + name_);
    return initErr;
  }
  errors::Error Prompt(const term::Console&, Answer& answer) override {
    // beforeAsk runs before the "ask" event is logged, which lets a test keep this widget on
    // screen while other tasks go on.
    if (beforeAsk) beforeAsk();
    j_.add("ask " + name_);
    answer = answer_;
    // The scripted answer is written even when askErr is set.
    return askErr;
  }
  // Kept in the public label field so tests can read the label the flow assigned.
  void SetLabel(std::string label) override { this->label = std::move(label); }

  std::string label;
  errors::Error initErr, askErr;
  std::function<void()> beforeAsk;

 private:
  Journal& j_;
  std::string name_;
  Answer answer_;
};

class FlowTest : public ::testing::Test {
 protected:
  // A question named `name` answering `name` + "-answer" into answers[name].
  Question question(const std::string& name) {
    // Registered by name so tests can reach the widget after the Question has been copied into a
    // flow; reusing a name replaces the entry.
    auto p = std::make_shared<ScriptedPrompter>(journal, name, std::string(name + "-answer"));
    widgets[name] = p;
    Question q;
    q.Label = name;
    q.Prompt = p;
    // Logs "hook name" and then stores the text under the question name; the lock guards answers,
    // which answer() also reads, for example from a PromptFactory.
    q.PostAnswerHookE = [this, name](const Answer& a) {
      journal.add("hook " + name);
      std::lock_guard lock(m);
      // Throws std::bad_any_cast for a non-text answer; every ScriptedPrompter built here answers
      // a std::string.
      answers[name] = std::any_cast<std::string>(a);
      return errors::Error{};
    };
    return q;
  }
  std::string answer(const std::string& name) {
    std::lock_guard lock(m);
    // operator[] yields an empty string for a question whose hook never ran, so "" means nothing
    // was stored.
    return answers[name];
  }
  // A fresh Flow per call, so no questions from an earlier run carry over.
  errors::Error run(std::vector<Question> qs) {
    Flow f{term::Console{}};
    f.AddQuestions(std::move(qs));
    return f.Run();
  }

  Journal journal;
  std::mutex m;
  std::map<std::string, std::string> answers;
  std::map<std::string, std::shared_ptr<ScriptedPrompter>> widgets;
};

// Runs an empty list, then a list whose questions are all skipped through Skip or SkipF; both
// succeed without asking anything.
TEST_F(FlowTest, NothingToAskIsNoError) {
  EXPECT_FALSE(run({}));
  auto a = question("A"), b = question("B");
  a.Skip = true;
  b.SkipF = [] { return true; };
  EXPECT_FALSE(run({a, b}));
  // rfind at position 0 is a prefix test, so any event starting with "ask" fails the test.
  for (const auto& e : journal.events()) EXPECT_EQ(e.rfind("ask", 0), std::string::npos) << e;
}

// A label gets a colon appended unless it already ends in '?' or ':', as the three labels show;
// each question is asked only after the previous one's hook ran.
TEST_F(FlowTest, AsksInOrderAndAppendsColons) {
  auto a = question("A"), b = question("Really?"), c = question("Name:");
  Flow f{term::Console{}};
  f.AddQuestions({a});
  f.AddQuestions({b, c});  // AddQuestions may be called several times
  ASSERT_FALSE(f.Run());
  EXPECT_EQ(widgets["A"]->label, "A:");
  EXPECT_EQ(widgets["Really?"]->label, "Really?");
  EXPECT_EQ(widgets["Name:"]->label, "Name:");
  EXPECT_TRUE(journal.before("hook A", "ask Really?"));
  EXPECT_TRUE(journal.before("hook Really?", "ask Name:"));
  EXPECT_EQ(answer("Name:"), "Name:-answer");
}

// B's preparation fails while A is being asked; the flow still returns B's error, A's answer stays
// stored, and C is never asked.
TEST_F(FlowTest, PreparationErrorWhileFirstIsOnScreen) {
  auto a = question("A"), b = question("B"), c = question("C");
  b.Prompt = nullptr;
  b.PromptFactory = [this](PrompterPtr&) {
    // Holds B's factory until A's widget is on screen, so the failure lands during A's prompt.
    EXPECT_TRUE(journal.waitFor("A on screen", 10s));
    journal.add("B failed");
    return errors::New("no widget for B");
  };
  // The first question stays on screen until the second's preparation has failed.
  widgets["A"]->beforeAsk = [this] {
    journal.add("A on screen");
    // The wait ends once B's failure is logged, or after ten seconds; an ASSERT inside a lambda
    // only returns from the lambda.
    ASSERT_TRUE(journal.waitFor("B failed", 10s));
  };
  errors::Error e = run({a, b, c});
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "no widget for B");
  EXPECT_EQ(answer("A"), "A-answer");  // completed and stored
  auto ev = journal.events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "ask C"), 0);
}

// Each case breaks B in one way and expects exactly its error as the flow's result, with D never
// answered.
TEST_F(FlowTest, FirstErrorStopsLaterQuestions) {
  struct Case {
    const char* name;
    std::function<void(Question&, ScriptedPrompter&)> breakIt;
    std::string want;
    bool afterFirst = false;  // fails when asked, so the first question surely came before
  };
  const Case cases[] = {
      {"widget", [](Question&, ScriptedPrompter& p) { p.askErr = errors::New("input ended"); }, "input ended", true},
      {"init", [](Question&, ScriptedPrompter& p) { p.initErr = errors::New("cannot init"); }, "cannot init"},
      {"hook",
       [](Question& q, ScriptedPrompter&) {
         q.PostAnswerHookE = [](const Answer&) { return errors::New("bad hook"); };
       },
       "bad hook", true},
      {"no widget", [](Question& q, ScriptedPrompter&) { q.Prompt = nullptr; },
       "both Prompt and PromptFactory are not given"},
      {"no label", [](Question& q, ScriptedPrompter&) { q.Label.clear(); }, "both Label and LabelF are not given"},
  };
  for (const auto& c : cases) {
    // answers is shared by all cases, so it is reset; question() replaces the widgets entries.
    answers.clear();
    auto a = question("A"), b = question("B"), d = question("D");
    // Breaks the copy b that goes into run and the widget that b points to.
    c.breakIt(b, *widgets["B"]);
    errors::Error e = run({a, b, d});
    EXPECT_EQ(e.message(), c.want) << c.name;
    // Cases failing during preparation may do so before A is answered, so only cases marked
    // afterFirst check A.
    if (c.afterFirst) {
      EXPECT_EQ(answer("A"), "A-answer") << c.name;  // stored before the error, stays stored
    }
    EXPECT_EQ(answer("D"), "") << c.name;
  }
}

// C names only B as its dependency, yet its preparation must also come after A's hook, since A
// stands before B.
TEST_F(FlowTest, DependentPreparationWaitsForTheNamedQuestionAndThoseBefore) {
  auto a = question("A"), b = question("B"), c = question("C");
  c.Prompt = nullptr;
  c.InitDependSteps = {"B"};
  c.PromptFactory = [this](PrompterPtr& out) {
    journal.add("prepare C");
    // The answers of A and B are there to build on.
    out = std::make_shared<ScriptedPrompter>(journal, "C", answer("A") + "+" + answer("B"));
    return errors::Error{};
  };
  std::string cAnswer;
  // Replaces the hook set by question(), so C's answer lands in cAnswer and not in answers.
  c.PostAnswerHookE = BindStr(cAnswer);
  // Gives a preparation that ignored its dependency time to run before A is answered.
  widgets["A"]->beforeAsk = [this] { journal.waitFor("prepare C", 100ms); };
  ASSERT_FALSE(run({a, b, c}));
  EXPECT_TRUE(journal.before("hook A", "prepare C"));
  EXPECT_TRUE(journal.before("hook B", "prepare C"));
  // C's widget was built from the stored answers of A and B, joined with "+".
  EXPECT_EQ(cAnswer, "A-answer+B-answer");
}

// A skipped question is still prepared, and that preparation does not wait for the questions
// before it; it is never asked.
TEST_F(FlowTest, SkippedQuestionIsPreparedButDoesNotWaitItsTurn) {
  auto a = question("A"), b = question("B"), c = question("C"), d = question("D");
  c.Prompt = nullptr;
  c.Skip = true;
  c.PromptFactory = [this](PrompterPtr& out) {
    journal.add("prepare C");
    out = std::make_shared<ScriptedPrompter>(journal, "C", std::string());
    return errors::Error{};
  };
  // A is answered only once the skipped C has been prepared: C does not wait for A.
  widgets["A"]->beforeAsk = [this] { ASSERT_TRUE(journal.waitFor("init C", 10s)); };
  ASSERT_FALSE(run({a, b, c, d}));
  EXPECT_TRUE(journal.before("hook A", "ask D"));
  EXPECT_TRUE(journal.before("hook B", "ask D"));
  auto ev = journal.events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "ask C"), 0);
}

// An Init error from a skipped question's widget still becomes the flow's error.
TEST_F(FlowTest, SkippedQuestionsPreparationErrorFailsTheFlow) {
  auto a = question("A"), b = question("B");
  b.Skip = true;
  widgets["B"]->initErr = errors::New("choices unavailable");
  EXPECT_EQ(run({a, b}).message(), "choices unavailable");
}

// LabelF supplies the label when Label is empty and still gets a colon; because B depends on A,
// SkipF sees A's stored answer and skips B.
TEST_F(FlowTest, SkipFAndLabelFAreConsulted) {
  auto a = question("A"), b = question("B");
  b.Label.clear();
  b.LabelF = [] { return std::string("Computed"); };
  b.InitDependSteps = {"A"};
  b.SkipF = [this] { return answer("A") == "A-answer"; };
  ASSERT_FALSE(run({a, b}));
  EXPECT_EQ(widgets["B"]->label, "Computed:");
  // Empty because B was skipped and its hook never ran.
  EXPECT_EQ(answer("B"), "");
}

// A dependency on a question that is not before it is refused before anything runs, so not even an
// Init is logged.
TEST_F(FlowTest, DependencyOnItselfOrALaterQuestionIsRefused) {
  auto a = question("A"), b = question("B");
  a.InitDependSteps = {"B"};
  errors::Error e = run({a, b});
  EXPECT_EQ(e.message(), "question \"A\" depends on \"B\", which does not stand before it");
  EXPECT_TRUE(journal.events().empty());
}

// PostAnswerHook accepts a callable taking the answer's own type; a void return counts as success,
// and a parameter type that does not match gives a type error.
TEST_F(FlowTest, AnyHookTakesTheAnswersType) {
  auto a = question("A"), b = question("B");
  std::string got;
  a.PostAnswerHookE = nullptr;
  a.PostAnswerHook = [&](const std::string& s) { got = s; };
  b.PostAnswerHookE = nullptr;
  // Never called: the std::string answer cannot be passed as int, and the flow reports that
  // mismatch.
  b.PostAnswerHook = [](int) { return errors::New("unused"); };
  errors::Error e = run({a, b});
  EXPECT_EQ(got, "A-answer");
  EXPECT_EQ(e.message(), "an answer of type std::string cannot be stored as int");
}

// A free function taking std::string by value and returning an error, used as a hook.
errors::Error refuseEmpty(std::string s) { return s.empty() ? errors::New("empty") : errors::Error{}; }

TEST_F(FlowTest, AnyHookTakesFreeFunctionsAndAnswers) {
  auto a = question("A"), b = question("B");
  a.PostAnswerHookE = nullptr;
  a.PostAnswerHook = &refuseEmpty;
  Answer seen;
  b.PostAnswerHookE = nullptr;
  // A hook taking Answer itself receives the std::any as it is.
  b.PostAnswerHook = [&](const Answer& any) { seen = any; };
  ASSERT_FALSE(run({a, b}));
  EXPECT_EQ(std::any_cast<std::string>(seen), "B-answer");
}

// ---- Ask and interactive mode --------------------------------------------------------------

class CountingFlower : public Flower {
 public:
  // Only counts the questions, summed over calls.
  void AddQuestions(std::vector<Question> qs) override { added += qs.size(); }
  errors::Error Run() override {
    ++runs;
    // Always fails, so its error text shows that Run was reached.
    return errors::New("ran");
  }
  size_t added = 0;
  int runs = 0;
};

// With interactive off, Ask returns no error and runs nothing; with it on, Ask returns the Run
// result of one flower.
TEST(Ask, RunsOnlyInInteractiveMode) {
  auto flower = std::make_shared<CountingFlower>();
  bool interactive = false;
  Prompts prompts{.interactive = [&] { return interactive; },
                  .flowers =
                      [flower](const term::Console&) {
                        // Forwards to the shared counter, because flowers returns an owned Flower
                        // while the test keeps reading the counts.
                        struct Shared : Flower {
                          std::shared_ptr<CountingFlower> f;
                          void AddQuestions(std::vector<Question> qs) override { f->AddQuestions(std::move(qs)); }
                          errors::Error Run() override { return f->Run(); }
                        };
                        auto s = std::make_unique<Shared>();
                        s->f = flower;
                        return s;
                      }};

  Question q;
  q.Label = "A";
  EXPECT_FALSE(prompts.Ask({q, q}));
  EXPECT_EQ(flower->runs, 0);
  interactive = true;
  EXPECT_EQ(prompts.Ask({q, q}).message(), "ran");
  EXPECT_EQ(flower->runs, 1);
  // The expected 4 counts every question that reached AddQuestions over both Ask calls of two
  // questions each.
  EXPECT_EQ(flower->added, 4u);
}

// With interactive mode off, Ask calls neither the question's factory nor its hook.
TEST(Ask, InteractiveOffBuildsAndFetchesNothing) {
  Prompts prompts{.interactive = [] { return false; }};
  bool touched = false;
  Question q;
  q.Label = "A";
  q.PromptFactory = [&](PrompterPtr&) {
    touched = true;
    return errors::Error{};
  };
  q.PostAnswerHookE = [&](const Answer&) {
    touched = true;
    return errors::Error{};
  };
  EXPECT_FALSE(prompts.Ask({q}));
  EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace skyherd::prompt
