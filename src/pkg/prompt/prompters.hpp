#pragma once
// The widgets of a question: free text (optionally a masked password), single choice and
// multiple choice. They read and draw on the console of the flow that asks them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pkg/prompt/items.hpp"
#include "pkg/prompt/question.hpp"
#include "platform/term/console.hpp"
#include "platform/term/widgets.hpp"

namespace skyherd::prompt {

// Checks an entered text; an error rejects it.
using Validator = std::function<errors::Error(const std::string&)>;

class InputPrompter;
using OptFunc = std::function<errors::Error(InputPrompter&)>;

class InputPrompter : public Prompter {
 public:
  errors::Error Init() override { return {}; }
  // The accepted text; a rejected entry is reported and asked again.
  errors::Error Prompt(const term::Console& console, Answer& answer) override;
  void SetLabel(std::string label) override { label_ = std::move(label); }
  const std::string& Default() const { return defaultValue_; }

  Validator validator;

 private:
  friend OptFunc WithDefault(std::string value);
  friend OptFunc WithPassword();
  bool isPassword_ = false;
  std::string defaultValue_;
  std::string label_;
};

OptFunc WithValidate(Validator v);
OptFunc WithDefault(std::string value);  // answer of an empty entry
OptFunc WithPassword();                  // masked input, no default

// Applies the option functions in order; the first that fails stops and leaves `out` empty.
errors::Error NewInputPrompter(const std::vector<OptFunc>& opts, std::shared_ptr<InputPrompter>& out);
// A PromptFactory that builds a new InputPrompter with these options each time.
PromptFactoryFunc NewInputPrompterFactory(std::vector<OptFunc> opts);

// Fetches the items of a choice question.
using ItemsSource = std::function<errors::Error(ItemList& out)>;

// What single and multiple choice share: the items and how they are shown.
class ChoicePrompter : public Prompter {
 public:
  // Resolves the items (Items or ItemsFunc, exactly one) and renders their option texts.
  errors::Error Init() override;
  void SetLabel(std::string label) override { label_ = std::move(label); }
  // Item i of the resolved list; empty while unresolved or out of range.
  Answer GetItem(std::size_t i) const;

  std::string MainDisplayField;  // field shown as the option text
  std::string DisplayTemplate;   // template rendering one item, used without MainDisplayField
  ItemsSource ItemsFunc;
  ItemList Items;

 protected:
  // The error for an empty resolved list.
  errors::Error emptyError() const;
  std::string label_;
  ItemList itemVal_;
  term::Choice choice_;
};

class SelectPrompter : public ChoicePrompter {
 public:
  // The chosen item itself (a std::string for texts, the record for records).
  errors::Error Prompt(const term::Console& console, Answer& answer) override;
  const ItemList& GetItems() const { return itemVal_; }
};

class MultiSelectPrompter : public ChoicePrompter {
 public:
  // A std::vector<T> of the chosen items, in option order.
  errors::Error Prompt(const term::Console& console, Answer& answer) override;
  const ItemList& GetItems() const { return itemVal_.isSet() ? itemVal_ : Items; }
};

// A single choice over texts.
std::shared_ptr<SelectPrompter> NewSimpleSelect(std::vector<std::string> items);

}  // namespace skyherd::prompt
