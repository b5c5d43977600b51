#pragma once
// A prompt flow: prepares its questions concurrently and asks them one after another in order.
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "pkg/prompt/question.hpp"
#include "platform/term/console.hpp"

namespace skyherd::prompt {

// How commands use a flow.
class Flower {
 public:
  virtual ~Flower() = default;
  virtual void AddQuestions(std::vector<Question> questions) = 0;
  virtual errors::Error Run() = 0;
};

class Flow : public Flower {
 public:
  // A flow whose widgets read and draw on `console`.
  explicit Flow(term::Console console) : console_(console) {}

  // Appends copies of the questions; may be called several times before Run.
  void AddQuestions(std::vector<Question> questions) override;
  // Prepares every question on a task of its own (each after the questions named in its
  // InitDependSteps and all questions before those), asks them in order and returns the first
  // error recorded. A flow is run once.
  errors::Error Run() override;

  std::vector<Question> Questions;

 private:
  void task(size_t i);
  // Records a result; true when the task should stop (an error is recorded).
  bool checkErr(const errors::Error& e);
  // Waits for questions 0..j to finish; true when no error is recorded.
  bool wait(size_t j);
  std::vector<size_t> getIndex(const std::vector<std::string>& labels) const;
  errors::Error checkDependencies() const;

  term::Console console_;
  errors::Error err_;
  std::mutex errLock_;
  std::vector<std::shared_future<void>> ctxs_;  // completion signal per question
};

std::unique_ptr<Flow> NewFlow(term::Console console);

// Makes the flower of a run over a console.
using FlowerFactory = std::function<std::unique_ptr<Flower>(const term::Console&)>;

// What questions reach outside the process state: the console the widgets read and draw on,
// whether interactive mode is on, and how flows are made. The command context holds the one of
// a run; tests give it a console over string streams.
struct Prompts {
  term::Console console{};
  std::function<bool()> interactive{};  // empty: interactive mode is off
  FlowerFactory flowers{};              // empty: a Flow over the console

  bool InteractiveModeEnabled() const { return interactive && interactive(); }
  std::unique_ptr<Flower> NewFlower() const;
  // Runs the flower when interactive mode is on; otherwise asks nothing and returns no error.
  errors::Error RunWithEnableInteractive(Flower& flower) const;
  // Makes a flower, adds the questions and runs it when interactive mode is on.
  errors::Error Ask(std::vector<Question> questions) const;
};

}  // namespace skyherd::prompt
