/*
 * Holds a command's flags as an ordered list of shared Flag records, each wrapping a Value that
 * parses and prints its own text. The typed Var methods all go through define, which rejects
 * duplicate names and shorthands, records the default text and gives bool flags an implied "true".
 * AddFlag instead shares an existing Flag, so two sets see the same Changed state. Parse walks the
 * words, splits long forms and shorthand clusters, sets values through setFromCommandLine and
 * keeps the other words for Args(); FlagUsages renders the help table from the same records.
 */
#include "platform/cli/flags.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/cli/values.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cli {

using fmt::Quote;

Flag& FlagSet::define(std::shared_ptr<Value> value, std::string name, std::string shorthand, std::string usage) {
  // Definition mistakes are thrown as logic_error, not returned, since they are programming errors
  // rather than user input.
  if (Lookup(name)) throw std::logic_error("flag redefined: " + name);
  if (shorthand.size() > 1) throw std::logic_error("flag shorthand is more than one ASCII character: " + shorthand);
  if (!shorthand.empty() && ShorthandLookup(shorthand))
    throw std::logic_error("unable to redefine shorthand " + Quote(shorthand) + " of flag " + Quote(name));
  auto flag = std::make_shared<Flag>();
  flag->Name = std::move(name);
  flag->Shorthand = std::move(shorthand);
  flag->Usage = std::move(usage);
  // The default's text is taken before any parse, and FlagUsages uses it to decide whether to
  // print "(default ...)".
  flag->DefValue = value->String();
  // Bool flags get an implied "true", so "-v" or "--verbose" needs no value word.
  if (value->Type() == "bool") flag->NoOptDefVal = "true";
  flag->value = std::move(value);
  flags_.push_back(flag);
  return *flag;
}

Flag& FlagSet::StringVar(std::string* target, std::string name, std::string shorthand, std::string def,
                         std::string usage) {
  return define(std::make_shared<detail::StringValue>(target, std::move(def)), std::move(name), std::move(shorthand),
                std::move(usage));
}

Flag& FlagSet::BoolVar(bool* target, std::string name, std::string shorthand, bool def, std::string usage) {
  return define(std::make_shared<detail::BoolValue>(target, def), std::move(name), std::move(shorthand),
                std::move(usage));
}

Flag& FlagSet::IntVar(std::int64_t* target, std::string name, std::string shorthand, std::int64_t def,
                      std::string usage) {
  return define(std::make_shared<detail::IntValue>(target, def), std::move(name), std::move(shorthand),
                std::move(usage));
}

Flag& FlagSet::StringSliceVar(std::vector<std::string>* target, std::string name, std::string shorthand,
                              std::vector<std::string> def, std::string usage) {
  return define(std::make_shared<detail::StringSliceValue>(target, std::move(def)), std::move(name),
                std::move(shorthand), std::move(usage));
}

Flag& FlagSet::StringToStringVar(std::map<std::string, std::string>* target, std::string name, std::string shorthand,
                                 std::map<std::string, std::string> def, std::string usage) {
  return define(std::make_shared<detail::StringToStringValue>(target, std::move(def)), std::move(name),
                std::move(shorthand), std::move(usage));
}

Flag& FlagSet::Var(std::shared_ptr<Value> value, std::string name, std::string shorthand, std::string usage) {
  return define(std::move(value), std::move(name), std::move(shorthand), std::move(usage));
}

void FlagSet::AddFlag(const std::shared_ptr<Flag>& flag) {
  // A name already present is skipped silently and the first flag stays. A new name whose
  // shorthand clashes still throws.
  if (Lookup(flag->Name)) return;
  if (!flag->Shorthand.empty() && ShorthandLookup(flag->Shorthand))
    throw std::logic_error("unable to redefine shorthand " + Quote(flag->Shorthand) + " of flag " + Quote(flag->Name));
  flags_.push_back(flag);
}

Flag* FlagSet::Lookup(std::string_view name) const {
  for (const auto& f : flags_)
    if (f->Name == name) return f.get();
  return nullptr;
}

Flag* FlagSet::ShorthandLookup(std::string_view shorthand) const {
  // An empty shorthand never matches, so flags without one cannot be found by "".
  if (shorthand.empty()) return nullptr;
  for (const auto& f : flags_)
    if (f->Shorthand == shorthand) return f.get();
  return nullptr;
}

bool FlagSet::Changed(std::string_view name) const {
  auto* f = Lookup(name);
  return f && f->Changed;
}

errors::Error FlagSet::Set(std::string_view name, const std::string& value) {
  auto* f = Lookup(name);
  if (!f) return errors::New("no such flag -" + std::string(name));
  // Changed is set only when the value accepts the text; a rejected value leaves the flag as it
  // was.
  if (auto err = f->value->Set(value)) return err;
  f->Changed = true;
  return {};
}

template <class V>
V* FlagSet::valueOf(std::string_view name) const {
  auto* f = Lookup(name);
  // dynamic_cast gives null when the flag is of another kind, so for example GetString on a bool
  // flag returns nullopt.
  return f ? dynamic_cast<V*>(f->value.get()) : nullptr;
}

std::optional<std::string> FlagSet::GetString(std::string_view name) const {
  if (auto* v = valueOf<detail::StringValue>(name)) return v->get();
  return std::nullopt;
}

std::optional<bool> FlagSet::GetBool(std::string_view name) const {
  if (auto* v = valueOf<detail::BoolValue>(name)) return v->get();
  return std::nullopt;
}

std::optional<std::int64_t> FlagSet::GetInt(std::string_view name) const {
  if (auto* v = valueOf<detail::IntValue>(name)) return v->get();
  return std::nullopt;
}

std::optional<std::vector<std::string>> FlagSet::GetStringSlice(std::string_view name) const {
  if (auto* v = valueOf<detail::StringSliceValue>(name)) return v->get();
  return std::nullopt;
}

std::optional<std::map<std::string, std::string>> FlagSet::GetStringToString(std::string_view name) const {
  if (auto* v = valueOf<detail::StringToStringValue>(name)) return v->get();
  return std::nullopt;
}

errors::Error FlagSet::setFromCommandLine(Flag& flag, const std::string& value) {
  if (auto err = flag.value->Set(value)) {
    // The flag is shown the way it was defined, for example "-o, --output", or "--id" when it has
    // no shorthand.
    std::string shown = flag.Shorthand.empty() ? "--" + flag.Name : "-" + flag.Shorthand + ", --" + flag.Name;
    return errors::Wrap("invalid argument " + Quote(value) + " for " + Quote(shown) + " flag: " + err.message(), err);
  }
  flag.Changed = true;
  return {};
}

// "--name", "--name=value" or "--name value"; `rest` holds the arguments after this one.
errors::Error FlagSet::parseLong(const std::string& arg, std::vector<std::string>& rest) {
  std::string name = arg.substr(2);
  // "---x" and "--=v" are rejected. A bare "--" never gets here, because Parse handles it first.
  if (name.empty() || name[0] == '-' || name[0] == '=') return errors::New("bad flag syntax: " + arg);
  auto eq = name.find('=');
  std::optional<std::string> value;
  if (eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.resize(eq);
  }
  Flag* flag = Lookup(name);
  if (!flag) {
    // "--help" is reported as a help request only when no flag named help is defined.
    if (name == "help") return errors::Make<HelpRequested>();
    return errors::New("unknown flag: --" + name);
  }
  if (!value) {
    // A flag with an implied value never takes the next word: in "--verbose false", "false" stays
    // a positional argument.
    if (!flag->NoOptDefVal.empty()) {
      value = flag->NoOptDefVal;
    } else if (!rest.empty()) {
      // Otherwise the next word is taken as the value even when it starts with '-'.
      value = rest.front();
      rest.erase(rest.begin());
    } else {
      return errors::New("flag needs an argument: " + arg);
    }
  }
  return setFromCommandLine(*flag, *value);
}

// "-abc": each letter a flag; a flag that needs a value takes the rest ("-fvalue", "-f=value")
// or the next argument ("-f value").
errors::Error FlagSet::parseShorts(const std::string& arg, std::vector<std::string>& rest) {
  std::string_view shorts = std::string_view(arg).substr(1);
  while (!shorts.empty()) {
    std::string letter(1, shorts[0]);
    Flag* flag = ShorthandLookup(letter);
    if (!flag) {
      if (letter == "h") return errors::Make<HelpRequested>();
      return errors::New("unknown shorthand flag: '" + letter + "' in -" + std::string(shorts));
    }
    std::string value;
    std::string_view next = shorts.substr(1);
    // "-f=value" needs at least one character after the '='. The value then ends the cluster.
    if (shorts.size() > 2 && shorts[1] == '=') {
      value = std::string(shorts.substr(2));
      next = {};
    } else if (!flag->NoOptDefVal.empty()) {
      value = flag->NoOptDefVal;
    } else if (shorts.size() > 1) {
      // The rest of the cluster becomes the value: "-fx.yaml" sets f to "x.yaml".
      value = std::string(shorts.substr(1));
      next = {};
    } else if (!rest.empty()) {
      value = rest.front();
      rest.erase(rest.begin());
    } else {
      return errors::New("flag needs an argument: '" + letter + "' in -" + std::string(shorts));
    }
    if (auto err = setFromCommandLine(*flag, value)) return err;
    shorts = next;
  }
  return {};
}

errors::Error FlagSet::Parse(const std::vector<std::string>& args) {
  // Positional words are reset, so each Parse reports only its own arguments.
  args_.clear();
  std::vector<std::string> rest(args);
  while (!rest.empty()) {
    std::string arg = std::move(rest.front());
    rest.erase(rest.begin());
    // A single "-" and words without a leading dash are positional. Flags after them are still
    // parsed.
    if (arg.size() < 2 || arg[0] != '-') {
      args_.push_back(std::move(arg));
      continue;
    }
    // Everything after "--" is positional, and the "--" itself is dropped.
    if (arg == "--") {
      args_.insert(args_.end(), rest.begin(), rest.end());
      return {};
    }
    auto err = arg[1] == '-' ? parseLong(arg, rest) : parseShorts(arg, rest);
    if (err) return err;
  }
  return {};
}

std::vector<Flag*> FlagSet::Sorted() const {
  std::vector<Flag*> out;
  for (const auto& f : flags_) out.push_back(f.get());
  // Ordered by name only; the stored order used by parsing and lookup is unchanged.
  std::sort(out.begin(), out.end(), [](Flag* a, Flag* b) { return a->Name < b->Name; });
  return out;
}

bool FlagSet::HasAvailableFlags() const {
  // True when at least one flag is not hidden; an empty set gives false.
  return std::any_of(flags_.begin(), flags_.end(), [](const auto& f) { return !f->Hidden; });
}

namespace {

// The value's name shown after the flag: a `word` in backquotes in the usage, else the kind.
std::string valueName(const Flag& flag, std::string& usage) {
  // For "path to `file`" the name is "file" and usage becomes "path to file"; only the first
  // backquoted pair is used.
  usage = flag.Usage;
  auto open = usage.find('`');
  if (open != std::string::npos) {
    auto close = usage.find('`', open + 1);
    if (close != std::string::npos) {
      std::string name = usage.substr(open + 1, close - open - 1);
      usage.erase(close, 1);
      usage.erase(open, 1);
      return name;
    }
  }
  std::string type = flag.value->Type();
  // Bools show no value name, since they are usually given without one.
  if (type == "bool") return "";
  if (type == "stringSlice") return "strings";
  return type;
}

std::string optionalValueText(const Flag& flag) {
  if (flag.NoOptDefVal.empty()) return "";
  std::string type = flag.value->Type();
  // A string flag with an implied "x" shows [="x"]; a bool whose implied value is "true" shows
  // nothing.
  if (type == "string") return "[=\"" + flag.NoOptDefVal + "\"]";
  if (type == "bool" && flag.NoOptDefVal == "true") return "";
  return "[=" + flag.NoOptDefVal + "]";
}

}  // namespace

std::string FlagSet::FlagUsages() const {
  struct Line {
    std::string head, usage;
  };
  std::vector<Line> lines;
  std::size_t width = 0;
  std::vector<Flag*> listed;
  // With SortFlags off, lines follow definition order.
  if (SortFlags)
    listed = Sorted();
  else
    for (const auto& f : flags_) listed.push_back(f.get());
  for (Flag* f : listed) {
    if (f->Hidden) continue;
    Line line;
    // Flags without a shorthand are indented six spaces, so their "--" lines up with the "--" in
    // "-x, --name".
    line.head = f->Shorthand.empty() ? "      --" + f->Name : "  -" + f->Shorthand + ", --" + f->Name;
    std::string name = valueName(*f, line.usage);
    if (!name.empty()) line.head += " " + name;
    line.head += optionalValueText(*f);
    // The default is shown only when the value does not consider it zero, and string defaults are
    // quoted.
    if (!f->value->IsZero(f->DefValue))
      line.usage += " (default " + (f->value->Type() == "string" ? Quote(f->DefValue) : f->DefValue) + ")";
    width = std::max(width, line.head.size());
    lines.push_back(std::move(line));
  }
  std::string out;
  // Each usage starts three spaces past the longest head, so all descriptions line up in one
  // column.
  for (const auto& line : lines) out += line.head + std::string(width - line.head.size() + 3, ' ') + line.usage + "\n";
  return out;
}

}  // namespace skyherd::cli
