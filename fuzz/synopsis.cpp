// The usage-synopsis parser: any text is checked and, when its brackets pair, parsed. A
// synopsis that names nothing where a flag or an argument must stand is a defect of the
// program's own text and throws std::logic_error; nothing else may go wrong.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "pkg/synopsisparser/synopsisparser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parser = skyherd::synopsisparser::NewParser(std::string(reinterpret_cast<const char*>(data), size));
  if (!parser.IsValidPair()) return 0;
  try {
    (void)parser.Parse();
  } catch (const std::logic_error&) {
  }
  return 0;
}
