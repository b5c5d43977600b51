#include "platform/cli/bash_complete.hpp"

#include <algorithm>
#include <cctype>

#include "platform/fmt/shell.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::cli {
namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The body of a $'...' quote decoded as bash decodes it; bash's strings end at a NUL, so the
// value does too.
std::string decodeDollarQuote(std::string_view body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    auto number = [&](int base, std::size_t most) {
      unsigned long value = 0;
      std::size_t n = 0;
      for (; n < most && i + 1 < body.size(); ++n) {
        const int d = base == 8 ? (isOctal(body[i + 1]) ? body[i + 1] - '0' : -1) : hexValue(body[i + 1]);
        if (d < 0) break;
        value = value * base + d;
        ++i;
      }
      return std::pair{value, n};
    };
    switch (c) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'e':
      case 'E': out += '\x1b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '\\':
      case '\'':
      case '"':
      case '?': out += c; break;
      case 'c':
        if (i + 1 < body.size()) {
          const char k = body[++i];
          out += k == '?' ? '\x7f' : static_cast<char>(k & 0x1f);
        } else {
          out += "\\c";
        }
        break;
      case 'x':
      case 'u':
      case 'U': {
        auto [value, n] = number(16, c == 'x' ? 2 : c == 'u' ? 4 : 8);
        if (n == 0) {
          out += '\\';
          out += c;
        } else if (c == 'x') {
          out += static_cast<char>(value);
        } else if (value <= 0x10FFFF) {
          utf8::appendRune(out, static_cast<char32_t>(value));
        }
        break;
      }
      default:
        if (isOctal(c)) {
          --i;
          out += static_cast<char>(number(8, 3).first);
        } else {
          out += '\\';
          out += c;
        }
    }
  }
  if (auto nul = out.find('\0'); nul != std::string::npos) out.resize(nul);
  return out;
}

// Bash's test of which characters of the line are quoted, for each at once: those inside quotes,
// $'...' or a command substitution (the delimiters included), a backslash and the character
// after it.
std::vector<bool> quotedCharacters(std::string_view line) {
  std::vector<bool> quoted(line.size(), false);
  const auto mark = [&](std::size_t from, std::size_t to) {  // [from, to], cut at the end
    for (std::size_t k = from; k <= to && k < line.size(); ++k) quoted[k] = true;
  };
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    const std::size_t start = i;
    if (c == '\\') {
      i += 2;
    } else if (c == '\'' || (c == '$' && i + 1 < line.size() && line[i + 1] == '\'')) {
      const bool ansi = c == '$';
      i += ansi ? 2 : 1;
      while (i < line.size() && line[i] != '\'') i += (ansi && line[i] == '\\') ? 2 : 1;
      ++i;
    } else if (c == '"' || c == '`') {
      for (++i; i < line.size() && line[i] != c;) i += line[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '$' && i + 1 < line.size() && line[i + 1] == '(') {
      int depth = 0;
      for (++i; i < line.size(); ++i) {
        if (line[i] == '(') ++depth;
        if (line[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else {
      ++i;
      continue;
    }
    mark(start, i - 1);
  }
  return quoted;
}

std::string_view valueOf(std::string_view candidate) { return candidate.substr(0, candidate.find('\t')); }

// What readline keeps of the word: it must read as plain text and end outside quotes or with the
// quote that is still open at the cursor.
struct Kept {
  std::string value;
  std::string quote;
};

// A character that the shell reads as itself outside quotes.
bool bareChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || std::string_view("@%+,./_-:").find(c) != std::string_view::npos;
}

// The candidate as the text that readline puts in place of the part of the word that it
// replaces: it reads back as the candidate after what readline keeps, outside quotes or in the
// quote left open (and then begins with that quote, which readline replaces too, and ends it).
// Controls are written in $'...'. None when the candidate does not begin with what is kept.
std::optional<std::string> quoteForLine(std::string_view candidate, const Kept& kept) {
  if (!candidate.starts_with(kept.value)) return std::nullopt;
  const std::string_view v = candidate.substr(kept.value.size());
  std::string out;
  if (kept.quote.empty()) {
    if (fmt::HoldsShellControls(v)) return fmt::DollarQuoted(v);
    for (char c : v) {
      if (!bareChar(c)) out += '\\';
      out += c;
    }
    return out;
  }
  const std::string_view close = kept.quote == "$'" ? "'" : std::string_view(kept.quote);
  out = close;
  for (std::size_t i = 0, len = 0; i < v.size(); i += len) {
    const bool control = fmt::ShellControlAt(v, i, len);
    const std::string_view ch = v.substr(i, len);
    const char c = v[i];
    if (kept.quote == "'") {
      if (control)
        out += "'" + fmt::DollarQuoted(ch) + "'";
      else
        out += c == '\'' ? std::string_view("'\\''") : ch;
    } else if (kept.quote == "\"") {
      if (control)
        out += "\"" + fmt::DollarQuoted(ch) + "\"";
      else if (c == '!')
        out += "\"\\!\"";
      else
        out += (std::string_view("$`\"\\").find(c) != std::string_view::npos ? "\\" : "") + std::string(ch);
    } else if (control) {
      fmt::AppendDollarEscape(out, ch);
    } else {
      out += c == '!' ? std::string("\\041") : (c == '\\' || c == '\'' ? "\\" : "") + std::string(ch);
    }
  }
  out += close;
  return out;
}

// The longest common beginning of the texts, ending on a character boundary.
std::string commonBeginning(const std::vector<std::string>& texts) {
  if (texts.empty()) return "";
  std::size_t n = texts[0].size();
  for (const auto& t : texts) n = std::mismatch(texts[0].begin(), texts[0].begin() + std::min(n, t.size()), t.begin()).first - texts[0].begin();
  return texts[0].substr(0, utf8::prefixWithin(texts[0], n));
}

std::size_t chars(std::string_view s) { return utf8::runeCount(s); }

// The text with its controls (tab too) left out, for a description shown in a listing.
std::string withoutControls(std::string_view s) {
  std::string out;
  for (std::size_t i = 0, len = 0; i < s.size(); i += len)
    if (!fmt::ShellControlAt(s, i, len)) out.append(s.substr(i, len));
  return out;
}

// A listing: each shown text padded to the widest, then "  (description)" where there is one,
// the description cut so that the line fits the terminal's width. The shown texts themselves are
// never cut.
std::vector<std::string> describe(const std::vector<std::string>& shown, const std::vector<std::string>& candidates,
                                  int columns) {
  std::size_t width = 0;
  for (const auto& s : shown) width = std::max(width, chars(s));
  std::vector<std::string> out;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::string_view c = candidates[i];
    const auto tab = c.find('\t');
    if (tab == std::string_view::npos) {
      out.push_back(shown[i]);
      continue;
    }
    std::string line = shown[i] + std::string(width - chars(shown[i]), ' ') + "  (";
    std::string desc = withoutControls(c.substr(tab + 1));
    const std::size_t room = columns > 0 ? static_cast<std::size_t>(columns) - 1 : 0;
    if (chars(line) + chars(desc) + 1 > room) {
      const std::size_t keep = room > chars(line) + 4 ? room - chars(line) - 4 : 0;
      std::size_t bytes = 0;
      for (std::size_t k = 0; k < keep && bytes < desc.size(); ++k) {
        char32_t r;
        bytes += utf8::decodeRune(desc, bytes, r);
      }
      desc = desc.substr(0, bytes) + "...";
    }
    out.push_back(line + desc + ")");
  }
  return out;
}

// A value as a listing shows it: as it is, or in $'...' when it holds controls.
std::string shownValue(std::string_view value) {
  return fmt::HoldsShellControls(value) ? fmt::DollarQuoted(value) : std::string(value);
}

void addOption(BashReply& reply, const char* option) {
  if (std::find(reply.options.begin(), reply.options.end(), option) == reply.options.end())
    reply.options.push_back(option);
}

}  // namespace

BashWords SplitBashWords(std::string_view text) {
  BashWords out;
  std::string word, body, q;
  std::size_t open = 0;
  bool special = false;
  const auto next = [&](std::size_t i) { return i + 1 < text.size() ? text[i + 1] : '\0'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (q.empty() && (c == ' ' || c == '\t' || c == '\n')) {
      if (!out.raw.empty()) out.values.push_back(word);
      word.clear(), out.raw.clear(), special = false;
      continue;
    }
    out.raw += c;
    if (q == "'") {
      if (c == '\'')
        q.clear();
      else
        word += c;
    } else if (q == "\"") {
      if (c == '"') {
        q.clear();
      } else if (c == '\\' && std::string_view("$`\"\\\n").find(next(i)) != std::string_view::npos && next(i)) {
        c = text[++i];
        out.raw += c;
        if (c != '\n') word += c;
      } else {
        if (c == '$' || c == '`' || c == '!') special = true;
        word += c;
      }
    } else if (q == "$'") {
      if (c == '\'') {
        word += decodeDollarQuote(body);
        body.clear(), q.clear();
      } else if (c == '\\' && i + 1 < text.size()) {
        body += c;
        body += text[++i];
        out.raw += text[i];
      } else {
        body += c;
      }
    } else if (c == '\'' || c == '"') {
      q = c, open = out.raw.size();
    } else if (c == '\\') {
      if (i + 1 < text.size()) {
        c = text[++i];
        out.raw += c;
        if (c != '\n') word += c;
      }
    } else if (c == '$' && (next(i) == '\'' || next(i) == '"')) {
      q = next(i) == '\'' ? "$'" : "\"";
      out.raw += text[++i];
      open = out.raw.size();
    } else {
      if (std::string_view("$`;&|<>()*?[{~!").find(c) != std::string_view::npos || (c == '#' && out.raw == "#"))
        special = true;
      word += c;
    }
  }
  if (q == "$'") word += decodeDollarQuote(body);
  out.values.push_back(word);
  out.quote = q;
  out.afterQuote = q.empty() ? 0 : out.raw.size() - open;
  out.plain = !special;
  return out;
}

std::size_t ReadlineWordStart(std::string_view line, std::string_view wordBreaks) {
  const std::size_t end = line.size();
  std::size_t point = end;
  char quote = 0;
  bool foundQuote = false, passNext = false;
  for (std::size_t scan = 0; scan < end; ++scan) {
    const char c = line[scan];
    if (passNext) {
      passNext = false;
    } else if (quote != '\'' && c == '\\') {
      passNext = foundQuote = true;
    } else if (quote) {
      if (c == quote) quote = 0, point = end;
    } else if (c == '\'' || c == '"') {
      quote = c, point = scan + 1, foundQuote = true;
    }
  }
  const auto isBreak = [&](char c) { return c && wordBreaks.find(c) != std::string_view::npos; };
  // Which break characters are quoted matters only once a quote or backslash was seen.
  const std::vector<bool> quoted = foundQuote ? quotedCharacters(line) : std::vector<bool>(end, false);
  if (point == end && !quote) {
    while (point > 0) {
      --point;
      if (isBreak(line[point]) && !quoted[point]) break;
    }
  }
  if (point < end) {
    const char c = line[point];
    const bool brk = !quoted[point] && isBreak(c);
    if (brk && c != '$' && c != '@') ++point;
  }
  return point;
}

BashReply CompleteBashLine(const BashRequest& request, const CompletionSource& source) {
  BashReply reply;
  // Bash's lines and words end at a NUL byte: a line with one is none bash could have sent.
  if (request.line.find('\0') != std::string::npos || (request.text && request.text->find('\0') != std::string::npos))
    return reply;
  const BashWords line = SplitBashWords(request.line);
  if (line.values.size() < 2) return reply;  // the program's name is bash's to complete

  // What readline replaces must be the end of the word, and what it keeps plain text.
  const std::string text =
      request.text ? *request.text : request.line.substr(ReadlineWordStart(request.line, request.wordBreaks));
  const std::string_view typed = line.raw;
  if (typed.size() < text.size() || typed.substr(typed.size() - text.size()) != text) return reply;
  const BashWords keptWords = SplitBashWords(typed.substr(0, typed.size() - text.size()));
  if (!keptWords.plain || keptWords.values.size() != 1 || keptWords.quote != line.quote || keptWords.afterQuote != 0)
    return reply;
  const Kept kept{keptWords.values[0], keptWords.quote};

  const std::vector<std::string> words(line.values.begin() + 1, line.values.end());
  const Completions found = source(words);
  const int directive = static_cast<int>(found.directive);
  if (directive & static_cast<int>(ShellCompDirective::Error)) return reply;
  std::string cur = words.back(), prefix;
  if (cur.starts_with("-") && cur.find('=') != std::string::npos) {
    prefix = cur.substr(0, cur.find('=') + 1);
    cur = cur.substr(prefix.size());
  }
  if (directive & static_cast<int>(ShellCompDirective::NoSpace)) addOption(reply, "nospace");
  if (directive & static_cast<int>(ShellCompDirective::KeepOrder)) addOption(reply, "nosort");

  if (directive & (static_cast<int>(ShellCompDirective::FilterFileExt) | static_cast<int>(ShellCompDirective::FilterDirs))) {
    if (cur.find('\n') != std::string::npos) return {};
    const bool files = directive & static_cast<int>(ShellCompDirective::FilterFileExt);
    reply.kind = files ? BashReply::Kind::Files : BashReply::Kind::Dirs;
    addOption(reply, "filenames");
    reply.words = {cur};
    if (files)
      for (const auto& c : found.candidates)
        if (auto ext = valueOf(c); !ext.empty() && ext.find('\n') == std::string_view::npos) reply.words.emplace_back(ext);
    return reply;
  }

  // A value with a NUL byte cannot stand in a shell word: bash's strings end there.
  std::vector<std::string> matches, values;
  for (const auto& c : found.candidates)
    if (auto v = valueOf(c); !v.empty() && v.starts_with(cur) && v.find('\0') == std::string_view::npos &&
                             std::find(values.begin(), values.end(), v) == values.end())
      matches.push_back(c), values.emplace_back(v);
  if (matches.empty()) {
    if (!(directive & static_cast<int>(ShellCompDirective::NoFileComp))) addOption(reply, "default");
    return reply;
  }

  // One candidate goes on the line. Of several, their common beginning does when it says more
  // than the word (readline would put in the common beginning of what it is given, which can end
  // inside a quoted character); else nothing, and a second Tab lists them.
  const auto single = [&]() -> BashReply& {
    if (matches.size() == 1) {
      if (auto q = quoteForLine(prefix + values[0], kept)) reply.words = {*q};
      return reply;
    }
    const std::string common = commonBeginning(values);
    if (common.size() > cur.size())
      if (auto q = quoteForLine(prefix + common, kept)) reply.words = {*q}, addOption(reply, "nospace");
    return reply;
  };

  switch (request.type) {
    case '?': {  // the listing of a second Tab: shown, never put on the line
      std::vector<std::string> shown;
      for (const auto& v : values) {
        std::string s = prefix + v;
        if (s.starts_with(kept.value)) s.erase(0, kept.value.size());
        shown.push_back(shownValue(s));
      }
      reply.words = describe(shown, matches, request.columns);
      return reply;
    }
    case '%':
    case '*':  // menu completion, or all of them at once: each as it goes on the line
      for (const auto& v : values)
        if (auto q = quoteForLine(prefix + v, kept)) reply.words.push_back(*q);
      return reply;
    case '!':
    case '@': {
      // Listed at once, and readline puts in their common beginning: each entry is that
      // beginning (quoted, or the text as typed when it says no more) followed by the rest of
      // the candidate as shown, so that the entries begin alike up to there and no further.
      if (matches.size() == 1) return single();
      const std::string common = commonBeginning(values);
      std::optional<std::string> lead = text;
      if (common.size() > cur.size()) lead = quoteForLine(prefix + common, kept);
      if (!lead || fmt::HoldsShellControls(*lead)) return single();
      std::vector<std::string> rests;
      for (const auto& v : values) rests.push_back(shownValue(std::string_view(v).substr(common.size())));
      std::vector<std::string> entries =
          describe(rests, matches, request.columns - static_cast<int>(chars(*lead)));
      for (auto& e : entries) e.insert(0, *lead);
      if (commonBeginning(entries).size() != lead->size()) return single();
      reply.words = std::move(entries);
      addOption(reply, "nospace");
      return reply;
    }
    default:
      return single();
  }
}

std::string FormatBashReply(const BashReply& reply) {
  std::string out = reply.kind == BashReply::Kind::Files  ? "files"
                    : reply.kind == BashReply::Kind::Dirs ? "dirs"
                                                          : "words";
  for (const auto& o : reply.options) out += " " + o;
  out += '\n';
  for (const auto& w : reply.words) out += w + '\n';
  return out;
}

}  // namespace skyherd::cli
