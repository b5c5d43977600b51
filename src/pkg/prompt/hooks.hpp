#pragma once
// The standard answer hooks: each returns a function fit for PostAnswerHookE or PostAnswerHook.
#include <functional>
#include <string>

#include "pkg/prompt/question.hpp"

namespace skyherd::prompt {

// Stores a text answer (std::string, or a pointer to one) into `target`.
AnswerHook BindStr(std::string& target);
// `target` becomes true exactly when the text answer is "yes" or "Yes".
AnswerHook BindBool(bool& target);
// As BindBool, handing the bool to `f`.
AnswerHook BindBoolF(std::function<void(bool)> f);

// Stores the chosen item (of the items' type T) into `target`.
template <class T>
AnswerHook BindObj(T& target) {
  return [&target](const Answer& answer) -> errors::Error {
    const T* v = std::any_cast<T>(&answer);
    if (!v) return AnswerTypeError(answer, typeid(T));
    target = *v;
    return {};
  };
}

}  // namespace skyherd::prompt
