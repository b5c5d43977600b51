#include "platform/term/widgets.hpp"

#include <algorithm>
#include <cctype>
#include <istream>
#include <ostream>
#include <set>

#include "platform/fmt/printable.hpp"
#include "platform/term/keys.hpp"
#include "platform/term/line.hpp"
#include "platform/term/screen.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::term {

namespace {

constexpr std::string_view kReset = "\x1b[0m";

// ---- shared look ---------------------------------------------------------------------------

std::string questionMark(const Console& c) {
  if (!c.isTerminal) return "";
  return c.colour ? "\x1b[1;32m?\x1b[0m " : "? ";
}

void reportInvalid(const Console& c, const std::string& text) {
  if (c.isTerminal && c.colour)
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

// What a widget reading keys holds while it runs: raw mode and the watch on resizes, when the
// console names a descriptor.
class KeyReading {
 public:
  errors::Error start(const Console& c) {
    if (c.fd < 0) return {};
    if (auto e = raw_.enter(c.fd, TerminalMode::Kind::Raw)) return e;
    resize_.start(c);
    return {};
  }
  // Waits for a key; true when the terminal's size changed first.
  bool resized(const Console& c) { return resize_.resized(c); }

 private:
  TerminalMode raw_;
  ResizeWatch resize_;
};

// An error for the keys that end a prompt without an answer.
errors::Error abortError(KeyKind k) {
  if (k == KeyKind::Interrupt) return errors::Make<InterruptError>();
  return errors::Make<EndOfInputError>();
}

bool aborts(KeyKind k) { return k == KeyKind::Interrupt || k == KeyKind::EndOfInput; }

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

// Columns left on a line `columns` wide after `prefix`, at least a few.
size_t roomAfter(size_t columns, std::string_view prefix) {
  constexpr size_t kLeast = 8;
  size_t used = TextWidth(prefix) + 1;  // the cursor may stand after the last character
  return columns > used + kLeast ? columns - used : kLeast;
}

// A single-line editor over UTF-8 characters. It shows a window of the line no wider than the
// room on the terminal, so the output of a key is bounded by the width; a character added at
// the end of the window costs itself alone, so a pasted text costs output linear in its length.
class LineEditor {
 public:
  enum class Edit {
    Ignored,   // a key it does not know
    Appended,  // a character added at the end of the window: it alone is to be written
    Changed,   // the line is to be drawn again
  };

  LineEditor(std::string prefix, bool masked) : prefix_(std::move(prefix)), masked_(masked) {}

  size_t bytes() const { return bytes_; }
  std::string text() const {
    std::string s;
    s.reserve(bytes_);
    for (const auto& r : runes_) s += r;
    return s;
  }
  std::string shown() const { return masked_ ? std::string(runes_.size(), '*') : text(); }
  // What a character added at the end shows.
  std::string shownRune(const std::string& rune) const { return masked_ ? "*" : rune; }

  // The line: the prefix and a window of the text no wider than `room` columns, moved to show
  // the edit position; `cursor` is the byte of the line the cursor stands before.
  std::string line(size_t room, size_t& cursor) {
    room_ = room;
    if (pos_ < start_ || !fits(start_, pos_, room_)) start_ = back(pos_, room_ / 2);
    // Near the end, as much of the text as fits (but never a full window at the end, so that
    // what is added next is written alone).
    if (start_ > 0 && room_ > 1 && fits(start_, runes_.size(), room_ / 2 - 1)) start_ = back(runes_.size(), room_);
    std::string out = prefix_;
    shownEnd_ = start_;
    shownWidth_ = 0;
    cursor = out.size();
    for (; shownEnd_ < runes_.size() && shownWidth_ + widths_[shownEnd_] <= room_; ++shownEnd_) {
      out += shownRune(runes_[shownEnd_]);
      shownWidth_ += widths_[shownEnd_];
      if (shownEnd_ + 1 == pos_) cursor = out.size();
    }
    return out;
  }

  Edit apply(const Key& k) {
    switch (k.kind) {
      case KeyKind::Rune: {
        const bool wholeLineShown = pos_ == runes_.size() && shownEnd_ == runes_.size();
        const uint8_t width = masked_ ? 1 : static_cast<uint8_t>(std::max(1, runeWidth(k.text)));
        runes_.insert(runes_.begin() + pos_, k.text);
        widths_.insert(widths_.begin() + pos_, width);
        ++pos_;
        bytes_ += k.text.size();
        if (wholeLineShown && shownWidth_ + width <= room_) {
          ++shownEnd_;
          shownWidth_ += width;
          return Edit::Appended;
        }
        return Edit::Changed;
      }
      case KeyKind::Backspace:
        if (pos_ == 0) return Edit::Ignored;
        erase(pos_ - 1, pos_);
        break;
      case KeyKind::Delete:
        if (pos_ == runes_.size()) return Edit::Ignored;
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
        if (pos_ == 0) return Edit::Ignored;
        --pos_;
        break;
      case KeyKind::Right:
        if (pos_ == runes_.size()) return Edit::Ignored;
        ++pos_;
        break;
      case KeyKind::Home:
        pos_ = 0;
        break;
      case KeyKind::End:
        pos_ = runes_.size();
        break;
      default:
        return Edit::Ignored;
    }
    return Edit::Changed;
  }

 private:
  static int runeWidth(const std::string& rune) {
    char32_t r;
    utf8::decodeRune(rune, 0, r);
    return RuneWidth(r);
  }
  // Whether the characters [from, to) take at most `limit` columns; looks at no more of them
  // than fit.
  bool fits(size_t from, size_t to, size_t limit) const {
    size_t width = 0;
    for (size_t i = from; i < to; ++i)
      if ((width += widths_[i]) > limit) return false;
    return true;
  }
  // The first of the characters before `to` that take at most `limit` columns.
  size_t back(size_t to, size_t limit) const {
    size_t width = 0;
    while (to > 0 && width + widths_[to - 1] <= limit) width += widths_[--to];
    return to;
  }
  // Removes the characters [from, to), a range at the cursor; the cursor goes to `from`.
  void erase(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) bytes_ -= runes_[i].size();
    runes_.erase(runes_.begin() + from, runes_.begin() + to);
    widths_.erase(widths_.begin() + from, widths_.begin() + to);
    pos_ = from;
  }

  const std::string prefix_;
  const bool masked_;
  std::vector<std::string> runes_;
  // Columns each character counts for in the window: at least one, so that the window never
  // holds more characters than columns.
  std::vector<uint8_t> widths_;
  size_t bytes_ = 0;
  size_t pos_ = 0;
  size_t start_ = 0;       // first character in the window
  size_t room_ = 0;        // columns of the window as last drawn
  size_t shownEnd_ = 0;    // the character after the window as last drawn
  size_t shownWidth_ = 0;  // columns of the window as last drawn
};

// True when adding the key's text would take the answer past MaxAnswerBytes.
bool overLimit(size_t bytes, const Key& k) { return k.kind == KeyKind::Rune && bytes + k.text.size() > MaxAnswerBytes; }

errors::Error readTextKeys(const Console& c, const TextInput& input, std::string& answer) {
  KeyReading keys;
  if (auto e = keys.start(c)) return e;
  const std::string prefix = textPrefix(c, input);
  for (;;) {
    LineEditor ed(prefix, input.masked);
    Block block(*c.out);
    auto draw = [&] {
      const size_t columns = Width(c);
      size_t cursor = 0;
      std::string line = ed.line(roomAfter(columns, prefix), cursor);
      block.draw({std::move(line)}, columns, cursor);
    };
    // Leaves the line as it shows now, the cursor moved below it.
    auto leave = [&] {
      size_t cursor = 0;
      const size_t columns = Width(c);
      block.finish({ed.line(roomAfter(columns, prefix), cursor)}, columns);
    };
    draw();
    Key k;
    for (;;) {
      if (keys.resized(c)) {
        draw();
        continue;
      }
      k = ReadKey(*c.in);
      if (k.kind == KeyKind::Enter || aborts(k.kind)) break;
      if (overLimit(ed.bytes(), k)) {
        leave();
        return errors::Make<AnswerTooLongError>();
      }
      switch (ed.apply(k)) {
        case LineEditor::Edit::Appended:
          block.append(ed.shownRune(k.text));
          break;
        case LineEditor::Edit::Changed:
          draw();
          break;
        case LineEditor::Edit::Ignored:
          break;
      }
    }
    if (aborts(k.kind)) {
      leave();
      return abortError(k.kind);
    }
    std::string text = ed.text();
    if (text.empty() && !input.masked) text = input.defaultValue;
    if (errors::Error e = input.validate ? input.validate(text) : errors::Error{}) {
      leave();
      reportInvalid(c, e.message());
      continue;
    }
    block.finish({prefix + (input.masked ? ed.shown() : text)}, Width(c));  // the answer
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

// Draws a choice and reads its keys, drawing it again after each and after a resize, until
// `onKey` takes a key as the answer (true, with the text shown for it) or a key ends the choice.
errors::Error readChoiceKeys(const Console& c, const Choice& input, ChoiceView& view,
                             const std::function<std::string(size_t)>& decorate,
                             const std::function<bool(const Key&, std::string&)>& onKey) {
  KeyReading keys;
  if (auto e = keys.start(c)) return e;
  const std::string header = questionMark(c) + input.label + " ";
  Block block(*c.out);
  for (;;) {
    const size_t columns = Width(c);
    block.draw(view.lines(header, roomAfter(columns, header), decorate), columns);
    if (keys.resized(c)) continue;
    Key k = ReadKey(*c.in);
    if (auto e = endsChoice(k, view)) {
      block.finish({header}, Width(c));
      return e;
    }
    std::string answer;
    if (onKey(k, answer)) {
      block.finish({header + answer}, Width(c));
      return {};
    }
  }
}

errors::Error selectOneKeys(const Console& c, const Choice& input, size_t& chosen) {
  ChoiceView view(input);
  return readChoiceKeys(
      c, input, view, [&](size_t p) { return shownOption(input, p); },
      [&](const Key& k, std::string& answer) {
        if (k.kind == KeyKind::Enter && view.current(chosen)) {
          answer = shownOption(input, chosen);
          return true;
        }
        view.handle(k);
        return false;
      });
}

errors::Error selectManyKeys(const Console& c, const Choice& input, std::vector<size_t>& chosen) {
  ChoiceView view(input);
  std::set<size_t> marked;
  return readChoiceKeys(
      c, input, view, [&](size_t p) { return (marked.count(p) ? "[x] " : "[ ] ") + shownOption(input, p); },
      [&](const Key& k, std::string& answer) {
        if (k.kind == KeyKind::Enter) {
          chosen.assign(marked.begin(), marked.end());
          answer = joinOptions(input, chosen);
          return true;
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
        return false;
      });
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
