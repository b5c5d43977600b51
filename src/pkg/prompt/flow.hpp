#pragma once
// A prompt flow: prepares its questions concurrently and asks them one after another in order.
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "pkg/prompt/question.hpp"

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

  errors::Error err_;
  std::mutex errLock_;
  std::vector<std::shared_future<void>> ctxs_;  // completion signal per question
};

std::unique_ptr<Flow> NewFlow();

// The factory all code makes flowers through; tests may replace it. Returns the previous one.
using FlowerFactory = std::function<std::unique_ptr<Flower>()>;
FlowerFactory SetFlowerFactory(FlowerFactory f);
std::unique_ptr<Flower> NewFlower();

// Whether interactive mode is on: the configuration's answer unless a function is installed.
using InteractiveModeFunc = std::function<bool()>;
InteractiveModeFunc SetInteractiveModeFunc(InteractiveModeFunc f);
bool InteractiveModeEnabled();

// Runs the flower when interactive mode is on; otherwise asks nothing and returns no error.
errors::Error RunWithEnableInteractive(Flower& flower);
// Makes a flower, adds the questions and runs it when interactive mode is on.
errors::Error Ask(std::vector<Question> questions);

}  // namespace skyherd::prompt
