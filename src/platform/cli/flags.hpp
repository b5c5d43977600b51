#pragma once
// Flags of one command: definitions, parsing of a command line and the usage text.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::cli {

class Command;

// What completion offers after the candidates; values combine as bits.
enum class ShellCompDirective : int {
  Default = 0,
  Error = 1,
  NoSpace = 2,
  NoFileComp = 4,
  FilterFileExt = 8,
  FilterDirs = 16,
  KeepOrder = 32,
};

struct Completions {
  std::vector<std::string> candidates;  // "value" or "value\tdescription"
  ShellCompDirective directive = ShellCompDirective::Default;
};

// (command, positional arguments so far, word being completed) -> candidates.
using CompletionFunc = std::function<Completions(Command&, const std::vector<std::string>&, std::string_view)>;

// The value behind a flag. Implement it for a flag kind of your own.
class Value {
 public:
  virtual ~Value() = default;
  virtual errors::Error Set(const std::string& text) = 0;
  virtual std::string Type() const = 0;    // "string", "bool", "int", "stringSlice", ...
  virtual std::string String() const = 0;  // current value as text
  // Whether `def` (the text form of the default) is the kind's zero value, which help omits.
  virtual bool IsZero(const std::string& def) const {
    return def.empty() || def == "false" || def == "0" || def == "<nil>";
  }
};

struct Flag {
  std::string Name;       // long name, without "--"
  std::string Shorthand;  // one ASCII character or empty
  std::string Usage;      // help text; a `word` in backquotes names the value in help
  std::shared_ptr<Value> value;
  std::string DefValue;     // text form of the default
  std::string NoOptDefVal;  // value taken when the flag is given without one (bools: "true")
  bool Changed = false;     // given on the command line (or through FlagSet::Set)
  bool Hidden = false;
  bool Required = false;  // checked before the command's action
  CompletionFunc Completion;
};

// A set of flags. Flags are shared between the sets of a command tree (persistent flags), so a
// flag's Changed mark is seen through every set holding it.
class FlagSet {
 public:
  // Definitions. A null target makes the value keep its own storage (read it with Get*).
  // Defining a name or shorthand twice is a programming error (std::logic_error).
  Flag& StringVar(std::string* target, std::string name, std::string shorthand, std::string def, std::string usage);
  Flag& BoolVar(bool* target, std::string name, std::string shorthand, bool def, std::string usage);
  // The "int" kind: a signed 64-bit integer.
  Flag& IntVar(std::int64_t* target, std::string name, std::string shorthand, std::int64_t def, std::string usage);
  Flag& StringSliceVar(std::vector<std::string>* target, std::string name, std::string shorthand,
                       std::vector<std::string> def, std::string usage);
  Flag& StringToStringVar(std::map<std::string, std::string>* target, std::string name, std::string shorthand,
                          std::map<std::string, std::string> def, std::string usage);
  Flag& Var(std::shared_ptr<Value> value, std::string name, std::string shorthand, std::string usage);
  // Adds an existing flag (shared with other sets); ignored when the name is taken.
  void AddFlag(const std::shared_ptr<Flag>& flag);

  Flag* Lookup(std::string_view name) const;
  Flag* ShorthandLookup(std::string_view shorthand) const;
  bool Changed(std::string_view name) const;
  // Sets a flag as if given on the command line.
  errors::Error Set(std::string_view name, const std::string& value);

  std::optional<std::string> GetString(std::string_view name) const;
  std::optional<bool> GetBool(std::string_view name) const;
  std::optional<std::int64_t> GetInt(std::string_view name) const;
  std::optional<std::vector<std::string>> GetStringSlice(std::string_view name) const;
  std::optional<std::map<std::string, std::string>> GetStringToString(std::string_view name) const;

  // Parses a command line: flags anywhere, "--" ends them; the rest become Args().
  errors::Error Parse(const std::vector<std::string>& args);
  const std::vector<std::string>& Args() const { return args_; }

  // Flags in order of definition, and in name order.
  const std::vector<std::shared_ptr<Flag>>& All() const { return flags_; }
  std::vector<Flag*> Sorted() const;
  bool HasAvailableFlags() const;  // any flag not hidden
  // Help text: one line per visible flag, names aligned, "(default ...)" where not zero; flags
  // in name order, or in order of definition when SortFlags is off.
  std::string FlagUsages() const;

  bool SortFlags = true;

 private:
  Flag& define(std::shared_ptr<Value> value, std::string name, std::string shorthand, std::string usage);
  errors::Error setFromCommandLine(Flag& flag, const std::string& value);
  errors::Error parseLong(const std::string& arg, std::vector<std::string>& rest);
  errors::Error parseShorts(const std::string& arg, std::vector<std::string>& rest);
  template <class V>
  V* valueOf(std::string_view name) const;

  std::vector<std::shared_ptr<Flag>> flags_;  // in order of definition
  std::vector<std::string> args_;
};

// Text of the "help requested" parse result: -h/--help on a set without a help flag.
class HelpRequested : public errors::ErrorBase {
 public:
  std::string message() const override { return "flag: help requested"; }
};

// Splits one line of comma-separated values: fields in double quotes may hold commas, and ""
// inside them stands for one quote. Fails like a CSV reader on bare or stray quotes and on
// empty input ("EOF").
errors::Error ReadCSV(std::string_view text, std::vector<std::string>& fields);
// The reverse: fields joined by commas, quoted where needed.
std::string WriteCSV(const std::vector<std::string>& fields);

}  // namespace skyherd::cli
