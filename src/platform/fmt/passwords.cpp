#include "platform/fmt/passwords.hpp"

#include <utility>
#include <vector>

namespace skyherd::fmt {
namespace {

constexpr std::string_view kHidden = "***";

bool endsAuthority(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7f || c == '/' || c == '?' || c == '#';
}

// Hides the password of the authority that starts at `start` of `text` and runs to its end
// (`whole`) or to the first character that ends an authority. The search for the next address
// goes on from `start`: the "/" that ends this authority may begin the next "://".
void hideAt(std::string& text, std::size_t start, bool whole = false) {
  std::size_t end = whole ? text.size() : start;
  while (end < text.size() && !endsAuthority(text[end])) ++end;
  const std::string_view authority = std::string_view(text).substr(start, end - start);
  const std::size_t at = authority.rfind('@');
  const std::size_t colon = authority.find(':');
  if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) return;
  const std::size_t from = start + colon + 1, length = at - colon - 1;
  if (std::string_view(text).substr(from, length) != kHidden) text.replace(from, length, kHidden);
}

// One known address, its scheme optional: everything from the first ":" after the scheme to the
// last "@" is its password, even a "/" that libcurl would not take as part of it.
std::string hideOne(std::string_view address) {
  std::string out(address);
  const std::size_t scheme = out.find("://");
  hideAt(out, scheme == std::string::npos ? 0 : scheme + 3, true);
  return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

std::string HidePasswords(std::string_view text, std::span<const std::string> known) {
  std::vector<std::pair<std::string_view, std::string>> hidden;
  for (const std::string& address : known)
    if (std::string h = hideOne(address); !address.empty() && h != address) hidden.emplace_back(address, std::move(h));
  auto hideKnown = [&](std::string& s) {
    for (const auto& [address, h] : hidden) replaceAll(s, address, h);
  };
  // The known addresses as written, then every address found by its "://", over and over until
  // nothing changes: hiding one password can make another address appear, or join two into one
  // whose password now runs to a later "@". So hiding the result again changes nothing.
  // This ends: each replacement either removes an "@" or a character that ends an authority, or
  // puts ":***" before one more "@", or shortens a password that already ends in ":***".
  std::string out(text), before;
  do {
    before = out;
    hideKnown(out);
    for (std::size_t pos = out.find("://"); pos != std::string::npos; pos = out.find("://", pos + 3))
      hideAt(out, pos + 3);
  } while (out != before);
  return out;
}

}  // namespace skyherd::fmt
