// The flag parser: a command line (arguments split at NUL bytes) against a set of every kind
// of flag gives values or an error.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/cli/flags.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  skyherd::cli::FlagSet set;
  std::string text;
  bool on = false;
  std::int64_t number = 0;
  std::vector<std::string> list;
  std::map<std::string, std::string> pairs;
  set.StringVar(&text, "name", "n", "", "a text");
  set.BoolVar(&on, "yes", "y", false, "a switch");
  set.IntVar(&number, "count", "c", 0, "a number");
  set.StringSliceVar(&list, "tags", "t", {}, "a list");
  set.StringToStringVar(&pairs, "labels", "l", {}, "pairs");
  (void)set.Parse(args);
  (void)set.FlagUsages();
  return 0;
}
