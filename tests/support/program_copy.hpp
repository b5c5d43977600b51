#pragma once
// The built program linked or copied into a temporary folder of its own, for runs that may
// replace it (the self-upgrade): the built one is never touched.
#include <cstddef>
#include <string>

#include "support/run_binary.hpp"

namespace skyherd::testing {

class ProgramCopy {
 public:
  ProgramCopy();
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_.path(); }
  // The file behind the path: a replaced or rewritten program has another inode, size or time.
  std::string identity() const;
  // How many entries the folder holds: 1 while nothing was left beside the program.
  std::size_t entries() const;

 private:
  TempFolder folder_;
  std::string path_;
};

}  // namespace skyherd::testing
