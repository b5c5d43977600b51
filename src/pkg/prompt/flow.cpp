/*
 * Runs questions with one thread each. A thread waits for the questions its InitDependSteps name,
 * prepares its own question, then waits for every earlier question before asking, so asking stays
 * in list order while preparation overlaps. Each thread fires a shared future when it ends, and
 * the first error in err_ stops later tasks.
 */
#include "pkg/prompt/flow.hpp"

#include <algorithm>
#include <thread>

namespace skyherd::prompt {

void Flow::AddQuestions(std::vector<Question> questions) {
  Questions.insert(Questions.end(), std::make_move_iterator(questions.begin()),
                   std::make_move_iterator(questions.end()));
}

std::vector<size_t> Flow::getIndex(const std::vector<std::string>& labels) const {
  std::vector<size_t> out;
  for (size_t j = 0; j < Questions.size(); ++j)
    if (std::find(labels.begin(), labels.end(), Questions[j].Label) != labels.end()) out.push_back(j);
  return out;
}

// A question may only depend on questions before it; anything else would wait for itself.
errors::Error Flow::checkDependencies() const {
  // A question that depends on itself or a later one is rejected before any thread starts, since
  // its wait could never end.
  for (size_t i = 0; i < Questions.size(); ++i)
    for (size_t j : getIndex(Questions[i].InitDependSteps))
      if (j >= i)
        return errors::New("question \"" + Questions[i].Label + "\" depends on \"" + Questions[j].Label +
                           "\", which does not stand before it");
  return {};
}

bool Flow::checkErr(const errors::Error& e) {
  std::lock_guard lock(errLock_);
  // Only the first result is kept; after a failure, every later check tells its task to stop.
  if (err_) return true;
  err_ = e;
  return static_cast<bool>(e);
}

bool Flow::wait(size_t j) {
  // Waits on all of 0..j, so a dependency implies every question before it is done too.
  for (size_t k = 0; k <= j; ++k) ctxs_[k].wait();
  std::lock_guard lock(errLock_);
  return !err_;
}

void Flow::task(size_t i) {
  Question& q = Questions[i];
  for (size_t j : getIndex(q.InitDependSteps))
    if (!wait(j)) return;
  if (checkErr(q.init())) return;
  if (q.IsSkip()) return;
  // Question i asks only once the tasks of all earlier questions have ended.
  if (i > 0 && !wait(i - 1)) return;
  checkErr(q.Ask(console_));
}

errors::Error Flow::Run() {
  if (auto e = checkDependencies()) return e;
  const size_t n = Questions.size();
  std::vector<std::promise<void>> done(n);
  ctxs_.clear();
  for (auto& p : done) ctxs_.push_back(p.get_future().share());

  std::vector<std::thread> tasks;
  tasks.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    tasks.emplace_back([this, i, &done] {
      // Fires the completion signal however the task ends.
      struct Fire {
        std::promise<void>& p;
        ~Fire() { p.set_value(); }
      } fire{done[i]};
      task(i);
    });
  }
  // Joining before the return keeps done alive for the threads that refer to it.
  for (auto& t : tasks) t.join();
  std::lock_guard lock(errLock_);
  return err_;
}

std::unique_ptr<Flow> NewFlow(term::Console console) { return std::make_unique<Flow>(console); }

std::unique_ptr<Flower> Prompts::NewFlower() const { return flowers ? flowers(console) : NewFlow(console); }

errors::Error Prompts::RunWithEnableInteractive(Flower& flower) const {
  if (!InteractiveModeEnabled()) return {};
  return flower.Run();
}

errors::Error Prompts::Ask(std::vector<Question> questions) const {
  auto flower = NewFlower();
  flower->AddQuestions(std::move(questions));
  return RunWithEnableInteractive(*flower);
}

}  // namespace skyherd::prompt
