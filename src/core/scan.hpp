#pragma once
// Hand-written matchers of fixed text forms (sizes, periods, times, ids, YAML scalars): a cursor
// that only moves forward, so a match takes time linear in the text and a constant amount of
// stack whatever the text's length. The classes are ASCII only.
#include <cstddef>
#include <string_view>

namespace skyherd::core {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// A letter, a digit or "_".
inline bool IsWordChar(char c) { return IsDigit(c) || IsLowerLetter(c) || (c >= 'A' && c <= 'Z') || c == '_'; }
// A blank, tab, newline, carriage return or form feed.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}
  bool done() const { return at_ == text_.size(); }
  std::size_t at() const { return at_; }
  // Takes the next byte when it is c.
  bool take(char c) {
    if (done() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Takes the next bytes when they are `word`.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Takes the next byte when it is one of `set`.
  bool takeOneOf(std::string_view set) { return !done() && set.find(text_[at_]) != std::string_view::npos && ++at_; }
  // Takes bytes of the class while there are some, at most `most`; returns how many.
  std::size_t takeWhile(bool (*is)(char), std::size_t most = std::string_view::npos) {
    std::size_t n = 0;
    while (n < most && !done() && is(text_[at_])) ++at_, ++n;
    return n;
  }
  // Takes from `least` to `most` bytes of the class (as many as there are).
  bool takeCount(bool (*is)(char), std::size_t least, std::size_t most) { return takeWhile(is, most) >= least; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace skyherd::core
