/*
 * Registers table flags on a FlagSet, taking each flag's long name, short name and help text from
 * a FlagSpec. The FlagSet then writes parsed values into the caller's target, which must stay
 * alive until parsing is done.
 */
#include "cmd/cluster/common/flag_table.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

std::string longName(const FlagSpec& f) { return std::string(f.name.Long); }
std::string shortName(const FlagSpec& f) { return std::string(f.name.Short); }

}  // namespace

void AddFlag::Text(const FlagSpec& f, std::string* target) {
  flags.StringVar(target, longName(f), shortName(f), "", std::string(f.usage));
}
cli::Flag& AddFlag::Switch(const FlagSpec& f, bool* target) {
  // Only the switch returns its flag, so the caller can set more on it after registration.
  return flags.BoolVar(target, longName(f), shortName(f), false, std::string(f.usage));
}
void AddFlag::Number(const FlagSpec& f, std::int64_t* target, std::int64_t def) {
  // The caller chooses this default; text, list and map flags always start empty.
  flags.IntVar(target, longName(f), shortName(f), def, std::string(f.usage));
}
void AddFlag::List(const FlagSpec& f, std::vector<std::string>* target) {
  flags.StringSliceVar(target, longName(f), shortName(f), {}, std::string(f.usage));
}
void AddFlag::Pairs(const FlagSpec& f, std::map<std::string, std::string>* target) {
  flags.StringToStringVar(target, longName(f), shortName(f), {}, std::string(f.usage));
}

}  // namespace skyherd::cmd::cluster::common
