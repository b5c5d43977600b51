// Hiding the passwords of addresses in a text (errors from libcurl, debug lines): the first line
// of the input is a known address (as a proxy variable holds it), the rest the text. No crash; a
// text without "@" stays as it is; a known address with a password is never left in the output;
// hiding twice changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fmt/passwords.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  const std::vector<std::string> known = {std::string(input.substr(0, nl))};
  const std::string_view text = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

  using skyherd::fmt::HidePasswords;
  const std::string once = HidePasswords(text, known);
  if (text.find('@') == std::string_view::npos && once != text) std::abort();
  if (HidePasswords(once, known) != once) std::abort();
  if (HidePasswords(known[0], known) != known[0] && !known[0].empty() &&
      once.find(known[0]) != std::string::npos)
    std::abort();
  return 0;
}
