/*
 * TypeName demangles the name, falling back to the raw one on failure, and replaces every
 * spelled-out std::string, e.g. both occurrences in a vector of strings.
 */
#include "pkg/prompt/type_name.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace skyherd::prompt {

std::string TypeName(const std::type_info& t) {
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  std::free(name);
  const std::string longName = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
  for (size_t at; (at = out.find(longName)) != std::string::npos;) out.replace(at, longName.size(), "std::string");
  return out;
}

}  // namespace skyherd::prompt
