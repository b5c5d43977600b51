#include "pkg/prompt/flow.hpp"

#include <algorithm>
#include <thread>

#include "pkg/config/config.hpp"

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
  for (size_t i = 0; i < Questions.size(); ++i)
    for (size_t j : getIndex(Questions[i].InitDependSteps))
      if (j >= i)
        return errors::New("question \"" + Questions[i].Label + "\" depends on \"" + Questions[j].Label +
                           "\", which does not stand before it");
  return {};
}

bool Flow::checkErr(const errors::Error& e) {
  std::lock_guard lock(errLock_);
  if (err_) return true;
  err_ = e;
  return static_cast<bool>(e);
}

bool Flow::wait(size_t j) {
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
  if (i > 0 && !wait(i - 1)) return;
  checkErr(q.Ask());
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
  for (auto& t : tasks) t.join();
  std::lock_guard lock(errLock_);
  return err_;
}

std::unique_ptr<Flow> NewFlow() { return std::make_unique<Flow>(); }

namespace {

FlowerFactory& flowerFactory() {
  static FlowerFactory f;
  return f;
}

InteractiveModeFunc& interactiveModeFunc() {
  static InteractiveModeFunc f;
  return f;
}

}  // namespace

FlowerFactory SetFlowerFactory(FlowerFactory f) { return std::exchange(flowerFactory(), std::move(f)); }

std::unique_ptr<Flower> NewFlower() {
  if (const auto& f = flowerFactory()) return f();
  return NewFlow();
}

InteractiveModeFunc SetInteractiveModeFunc(InteractiveModeFunc f) {
  return std::exchange(interactiveModeFunc(), std::move(f));
}

bool InteractiveModeEnabled() {
  const auto& f = interactiveModeFunc();
  return f ? f() : config::InteractiveModeEnabled();
}

errors::Error RunWithEnableInteractive(Flower& flower) {
  if (!InteractiveModeEnabled()) return {};
  return flower.Run();
}

errors::Error Ask(std::vector<Question> questions) {
  auto flower = NewFlower();
  flower->AddQuestions(std::move(questions));
  return RunWithEnableInteractive(*flower);
}

}  // namespace skyherd::prompt
