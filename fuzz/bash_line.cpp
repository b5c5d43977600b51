// Bash completion of a command line: the input is the kind of completion (its first byte), then
// lines: the command line up to the cursor (with "\x01" for each line feed), what readline
// replaces ("-" when unknown, else "+" and the text), and the candidates ("value<TAB>description").
// No crash; no reply holds a control character raw; and a reply that goes on the line alone
// reads back, with what readline keeps before it, as one word of the same line that begins a
// candidate and expands nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/bash_complete.hpp"
#include "platform/fmt/shell.hpp"

using namespace skyherd;

namespace {

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t start = 0;;) {
    const auto end = text.find('\n', start);
    out.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  static constexpr char kTypes[] = {'\t', '?', '%', '*', '!', '@'};
  cli::BashRequest request;
  request.type = kTypes[static_cast<unsigned char>(input[0]) % sizeof kTypes];
  auto parts = lines(input.substr(1));
  if (parts.size() < 2) return 0;
  request.line = parts[0];
  for (auto& c : request.line)
    if (c == '\x01') c = '\n';
  if (parts[1].starts_with("+")) request.text = parts[1].substr(1);
  const std::vector<std::string> candidates(parts.begin() + 2, parts.end());

  const auto reply = cli::CompleteBashLine(request, [&](const std::vector<std::string>&) {
    return cli::Completions{candidates, cli::ShellCompDirective::NoFileComp};
  });
  for (const auto& w : reply.words)
    if (fmt::HoldsShellControls(w)) std::abort();

  // One entry on the line: readline puts it in place of what it replaces (and of the quote
  // before, when the entry begins with it).
  if (request.type != '\t' || reply.words.size() != 1) return 0;
  const auto before = cli::SplitBashWords(request.line);
  const std::string text = request.text ? *request.text
                                        : request.line.substr(cli::ReadlineWordStart(request.line));
  std::size_t start = request.line.size() - text.size();
  const std::string& entry = reply.words[0];
  if (start > 0 && !entry.empty() && (entry[0] == '\'' || entry[0] == '"') && request.line[start - 1] == entry[0])
    --start;
  const auto after = cli::SplitBashWords(request.line.substr(0, start) + entry);
  if (after.values.size() != before.values.size() || !after.quote.empty() || !after.plain) std::abort();
  const std::string& value = after.values.back();
  const std::string& word = before.values.back();
  const std::string flag = word.starts_with("-") && word.find('=') != std::string::npos ? word.substr(0, word.find('=') + 1) : "";
  bool begins = false;
  for (const auto& c : candidates) {
    const std::string full = flag + c.substr(0, c.find('\t'));
    begins = begins || full.starts_with(value);
  }
  if (!begins) std::abort();
  return 0;
}
