/*
 * Implements the standard answer hooks on top of textAnswer, which accepts a std::string answer or
 * a non-null pointer to one. BindBool and BindBoolF reuse it and turn the text into a bool that is
 * true only for "yes" or "Yes".
 */
#include "pkg/prompt/hooks.hpp"

#include "pkg/prompt/type_name.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::prompt {

namespace {

// The text of a text answer; an error for any other answer.
errors::Error textAnswer(const Answer& answer, std::string& out) {
  // Tried in order: the value, then a mutable pointer, then a const pointer; a null pointer falls
  // through to the error.
  if (auto s = std::any_cast<std::string>(&answer)) {
    out = *s;
  } else if (auto p = std::any_cast<std::string*>(&answer); p && *p) {
    out = **p;
  } else if (auto cp = std::any_cast<const std::string*>(&answer); cp && *cp) {
    out = **cp;
  } else {
    return fmt::Errorf("the type of %q is not the string or *string", TypeName(answer.type()));
  }
  return {};
}

bool isYes(const std::string& s) { return s == "yes" || s == "Yes"; }

}  // namespace

AnswerHook BindStr(std::string& target) {
  // Captures target by reference, so target must outlive the hook.
  return [&target](const Answer& answer) { return textAnswer(answer, target); };
}

AnswerHook BindBool(bool& target) {
  return BindBoolF([&target](bool b) { target = b; });
}

AnswerHook BindBoolF(std::function<void(bool)> f) {
  return [f = std::move(f)](const Answer& answer) {
    std::string text;
    if (auto e = textAnswer(answer, text)) return e;
    // Any other text, including "YES", "y" or an empty text, gives false.
    f(isYes(text));
    return errors::Error{};
  };
}

}  // namespace skyherd::prompt
