#include "platform/term/widgets.hpp"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <set>

#include "platform/fmt/printable.hpp"
#include "platform/term/keys.hpp"
#include "platform/term/line.hpp"

namespace skyherd::term {

namespace {

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kClearLine = "\r\x1b[K";

// ---- shared look ---------------------------------------------------------------------------

std::string questionMark(const Console& c) { return c.isTerminal ? "\x1b[1;32m?\x1b[0m " : ""; }

void reportInvalid(const Console& c, const std::string& text) {
  if (c.isTerminal)
    *c.out << "\x1b[31mX" << kReset << " Invalid input: " << text << kReset << "\n";
  else
    *c.out << "X Invalid input: " << text << "\n";
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (auto& ch : r) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return r;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// Enters raw mode when the console names a descriptor.
errors::Error startKeys(const Console& c, TerminalMode& raw) {
  return c.fd >= 0 ? raw.enter(c.fd, TerminalMode::Kind::Raw) : errors::Error{};
}

// An error for the keys that end a prompt without an answer.
errors::Error abortError(KeyKind k) {
  if (k == KeyKind::Interrupt) return errors::Make<InterruptError>();
  return errors::Make<EndOfInputError>();
}

bool aborts(KeyKind k) { return k == KeyKind::Interrupt || k == KeyKind::EndOfInput; }

// Redraws a block of lines in place.
class Screen {
 public:
  explicit Screen(std::ostream& out) : out_(out) {}
  void draw(const std::vector<std::string>& lines) {
    if (lines_ > 1) out_ << "\x1b[" << lines_ - 1 << "A";
    out_ << "\r\x1b[J";
    for (size_t i = 0; i < lines.size(); ++i) out_ << (i ? "\n" : "") << lines[i];
    out_.flush();
    lines_ = lines.size();
  }
  // Replaces the block by one final line and moves below it.
  void finish(const std::string& line) {
    draw({line});
    out_ << "\n";
    out_.flush();
  }

 private:
  std::ostream& out_;
  size_t lines_ = 0;
};

// Start of the word that ends at `pos`: blanks before it skipped, then the rest of the word,
// as Ctrl-W erases it at a shell prompt.
size_t wordStart(const std::vector<std::string>& runes, size_t pos) {
  while (pos > 0 && runes[pos - 1] == " ") --pos;
  while (pos > 0 && runes[pos - 1] != " ") --pos;
  return pos;
}

// ---- text input ----------------------------------------------------------------------------

std::string textPrefix(const Console& c, const TextInput& input) {
  std::string p = questionMark(c) + input.label;
  if (!input.masked && !input.defaultValue.empty()) p += " (" + input.defaultValue + ")";
  return p + " ";
}

// Columns a text takes on the terminal: one per UTF-8 character, escape sequences none.
size_t visibleWidth(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
      i += 2;
      while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7e)) ++i;
      continue;
    }
    n += (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80;
  }
  return n;
}

// Columns left on the line after `prefix`, at least a few.
size_t roomAfter(const Console& c, std::string_view prefix) {
  constexpr size_t kLeast = 8;
  size_t used = visibleWidth(prefix) + 1;  // the cursor may stand after the last character
  const size_t columns = Columns(c.fd);
  return columns > used + kLeast ? columns - used : kLeast;
}

// A single-line editor over UTF-8 characters. It shows a window of the line no wider than the
// room on the terminal, so the output of a key is bounded by the width; a character added at
// the end of the window costs itself alone, so a pasted text costs output linear in its length.
class LineEditor {
 public:
  LineEditor(std::string prefix, bool masked, size_t room)
      : prefix_(std::move(prefix)), masked_(masked), room_(room) {}

  size_t bytes() const { return bytes_; }
  std::string text() const {
    std::string s;
    s.reserve(bytes_);
    for (const auto& r : runes_) s += r;
    return s;
  }
  std::string shown() const { return masked_ ? std::string(runes_.size(), '*') : text(); }

  // The whole line drawn again, the window moved to show the edit position.
  std::string redraw() {
    if (pos_ < start_ || pos_ > start_ + room_) start_ = pos_ > room_ / 2 ? pos_ - room_ / 2 : 0;
    if (start_ > 0 && runes_.size() - start_ < room_ / 2) start_ = runes_.size() > room_ ? runes_.size() - room_ : 0;
    std::string out = std::string(kClearLine) + prefix_;
    size_t end = std::min(runes_.size(), start_ + room_);
    for (size_t i = start_; i < end; ++i) out += masked_ ? "*" : runes_[i];
    if (end > pos_) out += "\x1b[" + std::to_string(end - pos_) + "D";
    return out;
  }

  // Applies a key and gives what to write for it; false for keys it does not know.
  bool apply(const Key& k, std::string& out) {
    out.clear();
    switch (k.kind) {
      case KeyKind::Rune: {
        bool atEnd = pos_ == runes_.size();
        runes_.insert(runes_.begin() + pos_++, k.text);
        bytes_ += k.text.size();
        if (atEnd && pos_ - start_ <= room_) {
          out = masked_ ? "*" : k.text;
          return true;
        }
        break;
      }
      case KeyKind::Backspace:
        if (pos_ == 0) return true;
        erase(pos_ - 1, pos_);
        break;
      case KeyKind::Delete:
        if (pos_ == runes_.size()) return true;
        erase(pos_, pos_ + 1);
        break;
      case KeyKind::KillToStart:
        erase(0, pos_);
        break;
      case KeyKind::KillToEnd:
        erase(pos_, runes_.size());
        break;
      case KeyKind::KillWord:
        erase(wordStart(runes_, pos_), pos_);
        break;
      case KeyKind::Left:
        if (pos_ == 0) return true;
        --pos_;
        break;
      case KeyKind::Right:
        if (pos_ == runes_.size()) return true;
        ++pos_;
        break;
      case KeyKind::Home:
        pos_ = 0;
        break;
      case KeyKind::End:
        pos_ = runes_.size();
        break;
      default:
        return false;
    }
    out = redraw();
    return true;
  }

 private:
  // Removes the characters [from, to), a range at the cursor; the cursor goes to `from`.
  void erase(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) bytes_ -= runes_[i].size();
    runes_.erase(runes_.begin() + from, runes_.begin() + to);
    pos_ = from;
  }

  const std::string prefix_;
  const bool masked_;
  const size_t room_;
  std::vector<std::string> runes_;
  size_t bytes_ = 0;
  size_t pos_ = 0;
  size_t start_ = 0;  // first character in the window
};

// True when adding the key's text would take the answer past MaxAnswerBytes.
bool overLimit(size_t bytes, const Key& k) { return k.kind == KeyKind::Rune && bytes + k.text.size() > MaxAnswerBytes; }

errors::Error readTextKeys(const Console& c, const TextInput& input, std::string& answer) {
  TerminalMode raw;
  if (auto e = startKeys(c, raw)) return e;
  const std::string prefix = textPrefix(c, input);
  for (;;) {
    LineEditor ed(prefix, input.masked, roomAfter(c, prefix));
    *c.out << ed.redraw();
    c.out->flush();
    Key k;
    std::string drawn;
    for (;;) {
      k = ReadKey(*c.in);
      if (k.kind == KeyKind::Enter || aborts(k.kind)) break;
      if (overLimit(ed.bytes(), k)) {
        *c.out << "\n";
        return errors::Make<AnswerTooLongError>();
      }
      if (ed.apply(k, drawn) && !drawn.empty()) {
        *c.out << drawn;
        c.out->flush();
      }
    }
    if (aborts(k.kind)) {
      *c.out << "\n";
      return abortError(k.kind);
    }
    std::string text = ed.text();
    if (text.empty() && !input.masked) text = input.defaultValue;
    if (errors::Error e = input.validate ? input.validate(text) : errors::Error{}) {
      *c.out << "\n";
      reportInvalid(c, e.message());
      continue;
    }
    *c.out << kClearLine << prefix << (input.masked ? ed.shown() : text) << "\n";  // the answer
    c.out->flush();
    answer = std::move(text);
    return {};
  }
}

errors::Error readTextLines(const Console& c, const TextInput& input, std::string& answer) {
  for (;;) {
    *c.out << textPrefix(c, input);
    c.out->flush();
    std::string line;
    if (auto e = ReadLine(*c.in, line)) return e;
    *c.out << "\n";
    if (line.empty() && !input.masked) line = input.defaultValue;
    if (errors::Error e = input.validate ? input.validate(line) : errors::Error{}) {
      reportInvalid(c, e.message());
      continue;
    }
    answer = std::move(line);
    return {};
  }
}

// ---- choices on a terminal -----------------------------------------------------------------

// Filter text, cursor and visible window of a choice widget.
class ChoiceView {
 public:
  explicit ChoiceView(const Choice& input) : spec_(input), shown_(Filter(input.options, "")) {}

  // Handles filtering and cursor keys; false for keys it does not know.
  bool handle(const Key& k) {
    switch (k.kind) {
      case KeyKind::Rune:
        filter_.push_back(k.text);
        filterBytes_ += k.text.size();
        if (!shown_.empty()) refilter();  // a longer filter matches no more than before
        return true;
      case KeyKind::Backspace:
        eraseFilter(filter_.empty() ? 0 : filter_.size() - 1);
        return true;
      case KeyKind::KillToStart:
        eraseFilter(0);
        return true;
      case KeyKind::KillWord:
        eraseFilter(wordStart(filter_, filter_.size()));
        return true;
      case KeyKind::Up:
        move(cursor_ > 0 ? cursor_ - 1 : 0);
        return true;
      case KeyKind::Down:
        move(cursor_ + 1 < shown_.size() ? cursor_ + 1 : cursor_);
        return true;
      default:
        return false;
    }
  }
  // Position (in the full option list) under the cursor; false when nothing matches.
  bool current(size_t& option) const {
    if (shown_.empty()) return false;
    option = shown_[cursor_];
    return true;
  }
  size_t filterBytes() const { return filterBytes_; }
  // The header and the visible options, each passed through `decorate`. Of a filter wider than
  // the room after the header, its end is shown.
  std::vector<std::string> lines(const std::string& header, size_t room,
                                 const std::function<std::string(size_t)>& decorate) const {
    std::string shownFilter;
    for (size_t i = filter_.size() > room ? filter_.size() - room : 0; i < filter_.size(); ++i) shownFilter += filter_[i];
    std::vector<std::string> out{header + shownFilter};
    size_t end = std::min(shown_.size(), top_ + spec_.pageSize);
    for (size_t i = top_; i < end; ++i) out.push_back((i == cursor_ ? "> " : "  ") + decorate(shown_[i]));
    if (shown_.empty()) out.push_back("  (no matches)");
    return out;
  }

 private:
  std::string filterText() const {
    std::string s;
    for (const auto& r : filter_) s += r;
    return s;
  }
  // Cuts the filter to its first `keep` characters.
  void eraseFilter(size_t keep) {
    for (size_t i = keep; i < filter_.size(); ++i) filterBytes_ -= filter_[i].size();
    filter_.resize(keep);
    refilter();
  }
  void refilter() {
    shown_ = Filter(spec_.options, filterText());
    top_ = 0;
    cursor_ = 0;
  }
  void move(size_t to) {
    cursor_ = to;
    if (cursor_ < top_) top_ = cursor_;
    if (cursor_ >= top_ + spec_.pageSize) top_ = cursor_ + 1 - spec_.pageSize;
  }

  const Choice& spec_;
  std::vector<std::string> filter_;  // UTF-8 characters typed
  size_t filterBytes_ = 0;
  std::vector<size_t> shown_;
  size_t cursor_ = 0;  // index into shown_
  size_t top_ = 0;     // first visible index into shown_
};

// An option as the terminal shows it: options name things of the service (projects, clusters,
// tags), so they are made printable; the answer is still the option as given.
std::string shownOption(const Choice& input, size_t p) { return fmt::Printable(input.options[p]); }

std::string joinOptions(const Choice& input, const std::vector<size_t>& positions) {
  std::string s;
  for (size_t p : positions) s += (s.empty() ? "" : ", ") + shownOption(input, p);
  return s;
}

// The error of a key that ends a choice without an answer: the interrupt and end keys, and a
// filter grown past MaxAnswerBytes.
errors::Error endsChoice(const Key& k, const ChoiceView& view) {
  if (aborts(k.kind)) return abortError(k.kind);
  if (overLimit(view.filterBytes(), k)) return errors::Make<AnswerTooLongError>();
  return {};
}

errors::Error selectOneKeys(const Console& c, const Choice& input, size_t& chosen) {
  TerminalMode raw;
  if (auto e = startKeys(c, raw)) return e;
  const std::string header = questionMark(c) + input.label + " ";
  ChoiceView view(input);
  Screen screen(*c.out);
  const size_t room = roomAfter(c, header);
  for (;;) {
    screen.draw(view.lines(header, room, [&](size_t p) { return shownOption(input, p); }));
    Key k = ReadKey(*c.in);
    if (auto e = endsChoice(k, view)) {
      screen.finish(header);
      return e;
    }
    if (k.kind == KeyKind::Enter && view.current(chosen)) {
      screen.finish(header + shownOption(input, chosen));
      return {};
    }
    view.handle(k);
  }
}

errors::Error selectManyKeys(const Console& c, const Choice& input, std::vector<size_t>& chosen) {
  TerminalMode raw;
  if (auto e = startKeys(c, raw)) return e;
  const std::string header = questionMark(c) + input.label + " ";
  ChoiceView view(input);
  Screen screen(*c.out);
  std::set<size_t> marked;
  auto decorate = [&](size_t p) { return (marked.count(p) ? "[x] " : "[ ] ") + shownOption(input, p); };
  const size_t room = roomAfter(c, header);
  for (;;) {
    screen.draw(view.lines(header, room, decorate));
    Key k = ReadKey(*c.in);
    if (auto e = endsChoice(k, view)) {
      screen.finish(header);
      return e;
    }
    if (k.kind == KeyKind::Enter) {
      chosen.assign(marked.begin(), marked.end());
      screen.finish(header + joinOptions(input, chosen));
      return {};
    }
    size_t p;
    bool onOption = view.current(p);
    if (k.kind == KeyKind::Rune && k.text == " " && onOption) {
      if (!marked.erase(p)) marked.insert(p);
    } else if (k.kind == KeyKind::Right && onOption) {
      marked.insert(p);
    } else if (k.kind == KeyKind::Left && onOption) {
      marked.erase(p);
    } else {
      view.handle(k);
    }
  }
}

// ---- choices from plain lines --------------------------------------------------------------

void listOptions(const Console& c, const Choice& input) {
  *c.out << input.label << "\n";
  for (size_t i = 0; i < input.options.size(); ++i) *c.out << "  " << i + 1 << ") " << shownOption(input, i) << "\n";
}

// The option named by its text or its 1-based number.
bool findOption(const Choice& input, const std::string& entry, size_t& pos) {
  auto it = std::find(input.options.begin(), input.options.end(), entry);
  if (it != input.options.end()) {
    pos = static_cast<size_t>(it - input.options.begin());
    return true;
  }
  if (entry.empty() || !std::all_of(entry.begin(), entry.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return false;
  if (entry.size() > 9) return false;
  size_t n = std::stoul(entry);
  if (n < 1 || n > input.options.size()) return false;
  pos = n - 1;
  return true;
}

// Reads lines until `accept` takes one; `accept` returns the rejection text or "".
errors::Error readChoiceLines(const Console& c, const Choice& input,
                              const std::function<std::string(const std::string&)>& accept) {
  listOptions(c, input);
  for (;;) {
    *c.out << "> ";
    c.out->flush();
    std::string line;
    if (auto e = ReadLine(*c.in, line)) return e;
    *c.out << "\n";
    std::string rejection = accept(trimmed(line));
    if (rejection.empty()) return {};
    reportInvalid(c, rejection);
  }
}

std::string noMatch(const std::string& entry) { return "no option matches \"" + entry + "\""; }

errors::Error selectOneLines(const Console& c, const Choice& input, size_t& chosen) {
  return readChoiceLines(c, input, [&](const std::string& entry) {
    return findOption(input, entry, chosen) ? std::string() : noMatch(entry);
  });
}

errors::Error selectManyLines(const Console& c, const Choice& input, std::vector<size_t>& chosen) {
  return readChoiceLines(c, input, [&](const std::string& line) {
    std::set<size_t> picked;
    size_t start = 0;
    while (start <= line.size()) {
      size_t comma = std::min(line.find(',', start), line.size());
      std::string entry = trimmed(std::string_view(line).substr(start, comma - start));
      start = comma + 1;
      if (entry.empty()) continue;
      size_t p;
      if (!findOption(input, entry, p)) return noMatch(entry);
      picked.insert(p);
    }
    chosen.assign(picked.begin(), picked.end());
    return std::string();
  });
}

errors::Error checkOptions(const Choice& input) {
  return input.options.empty() ? errors::New("no options to choose from") : errors::Error{};
}

}  // namespace

std::vector<size_t> Filter(const std::vector<std::string>& options, std::string_view filter) {
  const std::string needle = lower(filter);
  std::vector<size_t> out;
  for (size_t i = 0; i < options.size(); ++i)
    if (lower(options[i]).find(needle) != std::string::npos) out.push_back(i);
  return out;
}

errors::Error ReadText(const Console& c, const TextInput& input, std::string& answer) {
  return c.isTerminal ? readTextKeys(c, input, answer) : readTextLines(c, input, answer);
}

errors::Error SelectOne(const Console& c, const Choice& input, size_t& chosen) {
  if (auto e = checkOptions(input)) return e;
  return c.isTerminal ? selectOneKeys(c, input, chosen) : selectOneLines(c, input, chosen);
}

errors::Error SelectMany(const Console& c, const Choice& input, std::vector<size_t>& chosen) {
  if (auto e = checkOptions(input)) return e;
  return c.isTerminal ? selectManyKeys(c, input, chosen) : selectManyLines(c, input, chosen);
}

}  // namespace skyherd::term
