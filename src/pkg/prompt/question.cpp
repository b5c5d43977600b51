/*
 * Prepares and runs one question: init obtains the widget (from the factory when none is given),
 * labels and initialises it, and must precede Ask, which calls that widget and passes its answer
 * to one hook.
 */
#include "pkg/prompt/question.hpp"

#include "pkg/prompt/type_name.hpp"

namespace skyherd::prompt {

namespace {

bool endsWith(const std::string& s, char c) { return !s.empty() && s.back() == c; }

}  // namespace

errors::Error AnswerTypeError(const Answer& answer, const std::type_info& wanted) {
  return errors::New("an answer of type " + TypeName(answer.type()) + " cannot be stored as " + TypeName(wanted));
}

errors::Error Question::init() {
  if (!Prompt && PromptFactory)
    if (auto e = PromptFactory(Prompt)) return e;
  if (!Prompt) return errors::New("both Prompt and PromptFactory are not given");
  std::string text;
  if (!Label.empty())
    text = Label;
  else if (LabelF)
    text = LabelF();
  else
    return errors::New("both Label and LabelF are not given");
  // For example "Name" becomes "Name:", while "Continue?" and "Path:" stay as they are.
  if (!endsWith(text, '?') && !endsWith(text, ':')) text += ":";
  Prompt->SetLabel(text);
  return Prompt->Init();
}

bool Question::IsSkip() const {
  if (Skip) return true;
  return SkipF ? SkipF() : false;
}

errors::Error Question::Ask(const term::Console& console) const {
  Answer answer;
  if (auto e = Prompt->Prompt(console, answer)) return e;
  // At most one hook runs: PostAnswerHookE wins over PostAnswerHook, and its error is returned as
  // Ask's result.
  if (PostAnswerHookE) return PostAnswerHookE(answer);
  if (PostAnswerHook) return PostAnswerHook(answer);
  return {};
}

}  // namespace skyherd::prompt
