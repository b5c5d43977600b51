/*
 * Implements the widgets. InputPrompter reads one text through term::ReadText. The choice widgets
 * resolve their items in Init and show them through term::SelectOne or SelectMany.
 * ChoicePrompter::Init stores the resolved list in itemVal_ and the option texts in choice_; a
 * Prompt without a prior Init sees an unset list and returns the empty-list error. The option
 * functions configure an InputPrompter in the order NewInputPrompter applies them.
 */
#include "pkg/prompt/prompters.hpp"

#include "platform/fmt/fmt.hpp"
#include "platform/term/option_template.hpp"

namespace skyherd::prompt {

namespace {

// The option texts of the items: texts unchanged, records through the template.
errors::Error renderOptions(const ItemList& items, const std::string& templateText, std::vector<std::string>& out) {
  // Cleared first, so a repeated Init does not add to earlier options.
  out.clear();
  // Text items are shown as they are and the template is never parsed, so a broken template only
  // fails for record lists.
  if (items.isText()) {
    for (size_t i = 0; i < items.size(); ++i) out.push_back(items.text(i));
    return {};
  }
  term::OptionTemplate tpl;
  if (auto e = term::OptionTemplate::Parse(templateText, tpl)) return e;
  for (size_t i = 0; i < items.size(); ++i) {
    value::Value item = items.view(i);
    std::string text;
    // An item the template cannot render, such as one lacking the named field, falls back to the
    // generic value form, e.g. {eu-west-1 2}.
    if (!tpl.render(item, text)) text = fmt::FormatValue(item);
    out.push_back(std::move(text));
  }
  return {};
}

}  // namespace

// ---- text ----------------------------------------------------------------------------------

errors::Error InputPrompter::Prompt(const term::Console& console, Answer& answer) {
  // A password input always gets an empty default, whatever WithDefault set.
  term::TextInput input{label_, isPassword_ ? std::string() : defaultValue_, isPassword_, validator};
  std::string text;
  // Any error from ReadText, such as ended input, is returned with answer left untouched.
  if (auto e = term::ReadText(console, input, text)) return e;
  answer = std::move(text);
  return {};
}

OptFunc WithValidate(Validator v) {
  // Each call overwrites the validator, so a later WithValidate replaces an earlier one.
  return [v = std::move(v)](InputPrompter& p) {
    p.validator = v;
    return errors::Error{};
  };
}

OptFunc WithDefault(std::string value) {
  return [value = std::move(value)](InputPrompter& p) {
    p.defaultValue_ = value;
    return errors::Error{};
  };
}

OptFunc WithPassword() {
  return [](InputPrompter& p) {
    p.isPassword_ = true;
    return errors::Error{};
  };
}

errors::Error NewInputPrompter(const std::vector<OptFunc>& opts, std::shared_ptr<InputPrompter>& out) {
  auto p = std::make_shared<InputPrompter>();
  // The first failing option returns at once; p is dropped and out keeps its previous value.
  for (const auto& opt : opts)
    if (auto e = opt(*p)) return e;
  out = std::move(p);
  return {};
}

PromptFactoryFunc NewInputPrompterFactory(std::vector<OptFunc> opts) {
  // Builds a new InputPrompter on every call, so each preparation gets its own widget.
  return [opts = std::move(opts)](PrompterPtr& out) {
    std::shared_ptr<InputPrompter> p;
    if (auto e = NewInputPrompter(opts, p)) return e;
    out = std::move(p);
    return errors::Error{};
  };
}

// ---- choices -------------------------------------------------------------------------------

errors::Error ChoicePrompter::Init() {
  // Exactly one of Items and ItemsFunc must be set; label_ is the label as already assigned, colon
  // included.
  if (Items.isSet() && ItemsFunc)
    return errors::New("the Items and the ItemsFunc are mutually exclusive, label is " + label_);
  if (!Items.isSet() && !ItemsFunc) return errors::New("must set Items or ItemsFunc, label is " + label_);
  if (ItemsFunc) {
    // ItemsFunc runs on every Init and writes straight into itemVal_.
    if (auto e = ItemsFunc(itemVal_)) return e;
  } else {
    itemVal_ = Items;
  }
  // MainDisplayField wins over DisplayTemplate: RegionName becomes the template "{{ .RegionName
  // }}".
  const std::string tpl = MainDisplayField.empty() ? DisplayTemplate : "{{ ." + MainDisplayField + " }}";
  choice_.label = label_;
  return renderOptions(itemVal_, tpl, choice_.options);
}

// An index past the end, or any index before Init, gives an empty Answer instead of throwing.
Answer ChoicePrompter::GetItem(std::size_t i) const { return i < itemVal_.size() ? itemVal_.at(i) : Answer(); }

errors::Error ChoicePrompter::emptyError() const {
  std::string label = label_;
  while (!label.empty() && label.back() == ':') label.pop_back();
  return fmt::Errorf("there are no options available to select a %q", label);
}

errors::Error SelectPrompter::Prompt(const term::Console& console, Answer& answer) {
  // An empty list is accepted by Init and only rejected here, before anything is drawn.
  if (itemVal_.empty()) return emptyError();
  size_t chosen = 0;
  if (auto e = term::SelectOne(console, choice_, chosen)) return e;
  answer = itemVal_.at(chosen);
  return {};
}

errors::Error MultiSelectPrompter::Prompt(const term::Console& console, Answer& answer) {
  if (itemVal_.empty()) return emptyError();
  std::vector<size_t> chosen;
  if (auto e = term::SelectMany(console, choice_, chosen)) return e;
  // pick copies the chosen items into a std::vector of the item type, in the order of the
  // positions in chosen.
  answer = itemVal_.pick(chosen);
  return {};
}

std::shared_ptr<SelectPrompter> NewSimpleSelect(std::vector<std::string> items) {
  auto p = std::make_shared<SelectPrompter>();
  p->Items = std::move(items);
  // Init is still needed to resolve these Items into options.
  return p;
}

}  // namespace skyherd::prompt
