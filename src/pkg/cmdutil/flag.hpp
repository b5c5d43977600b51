#pragma once
// The long and short name of a flag, as the flag-name tables of the command groups hold them,
// and the definition of a text flag under such names.
#include <string>
#include <string_view>

#include "platform/cli/command.hpp"

namespace skyherd::cmdutil {

struct Flag {
  std::string_view Long;
  std::string_view Short;
};

inline void StringFlag(cli::Command& cmd, const Flag& flag, std::string& target, std::string usage) {
  cmd.Flags().StringVar(&target, std::string(flag.Long), std::string(flag.Short), "", std::move(usage));
}

}  // namespace skyherd::cmdutil
