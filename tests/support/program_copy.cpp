#include "support/program_copy.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <iterator>

namespace skyherd::testing {

namespace fs = std::filesystem;

ProgramCopy::ProgramCopy() : path_(folder_.path() + "/skyherd") {
  // A hard link where the file system allows it: the program under test is large, and the
  // upgrade only ever renames a new file over it, never writes into it.
  std::error_code linked;
  fs::create_hard_link(SKYHERD_BINARY, path_, linked);
  if (linked) fs::copy_file(SKYHERD_BINARY, path_);
  fs::permissions(path_, fs::perms(0755));
}

std::string ProgramCopy::identity() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::size_t ProgramCopy::entries() const {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()));
}

}  // namespace skyherd::testing
