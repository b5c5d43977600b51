#pragma once
// One step of a prompt flow: the widget, its label, whether it is skipped, which earlier
// questions its preparation needs, and the hook that stores its answer.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/term/console.hpp"

namespace skyherd::prompt {

// An answer: the entered text (std::string), the chosen item (a T of the item list) or the
// chosen items (a std::vector<T>).
using Answer = std::any;

// A widget.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual errors::Error Init() = 0;
  // Asks on the console of the flow.
  virtual errors::Error Prompt(const term::Console& console, Answer& answer) = 0;
  virtual void SetLabel(std::string label) = 0;
};

using PrompterPtr = std::shared_ptr<Prompter>;
using PromptFactoryFunc = std::function<errors::Error(PrompterPtr& out)>;
using AnswerHook = std::function<errors::Error(const Answer&)>;

// The error of an answer whose type does not fit a hook's parameter.
errors::Error AnswerTypeError(const Answer& answer, const std::type_info& wanted);

namespace detail {
template <class F>
struct HookArg : HookArg<decltype(&F::operator())> {};
template <class C, class R, class A>
struct HookArg<R (C::*)(A) const> {
  using type = std::decay_t<A>;
};
template <class C, class R, class A>
struct HookArg<R (C::*)(A)> {
  using type = std::decay_t<A>;
};
template <class R, class A>
struct HookArg<R (*)(A)> {
  using type = std::decay_t<A>;
};
}  // namespace detail

// An answer hook of the caller's own signature: any callable with one parameter (the answer's
// type, or Answer itself) returning nothing or an errors::Error.
class AnyHook {
 public:
  AnyHook() = default;
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, AnyHook>) AnyHook(F f) {
    using Arg = typename detail::HookArg<std::decay_t<F>>::type;
    fn_ = [f = std::move(f)](const Answer& answer) -> errors::Error {
      if constexpr (std::is_same_v<Arg, Answer>) {
        return call(f, answer);
      } else {
        const Arg* a = std::any_cast<Arg>(&answer);
        if (!a) return AnswerTypeError(answer, typeid(Arg));
        return call(f, *a);
      }
    };
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  errors::Error operator()(const Answer& answer) const { return fn_(answer); }

 private:
  template <class F, class A>
  static errors::Error call(const F& f, const A& a) {
    if constexpr (std::is_void_v<std::invoke_result_t<const F&, const A&>>) {
      f(a);
      return {};
    } else {
      return f(a);
    }
  }
  AnswerHook fn_;
};

// Every member has an initializer, so questions can be written with designated initializers.
struct Question {
  PrompterPtr Prompt{};                   // the widget
  PromptFactoryFunc PromptFactory{};      // builds the widget when Prompt is empty
  std::string Label{};                    // question text; also how other questions name it
  std::function<std::string()> LabelF{};  // computes the text when Label is empty
  bool Skip = false;
  std::function<bool()> SkipF{};               // consulted when Skip is false
  std::vector<std::string> InitDependSteps{};  // labels of questions the preparation needs
  AnswerHook PostAnswerHookE{};
  AnyHook PostAnswerHook{};  // used when PostAnswerHookE is not set

  // Builds the widget, sets its label (with ":" appended unless it ends in "?" or ":") and
  // initialises it.
  errors::Error init();
  bool IsSkip() const;
  // Asks the widget on the console and hands the answer to the hook.
  errors::Error Ask(const term::Console& console) const;
};

}  // namespace skyherd::prompt
