#pragma once
// Answers read as lines, and the one bound on the length of any answer.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "platform/errors/error.hpp"

namespace skyherd::term {

// The longest answer taken at any question, in bytes: typed, pasted or read from a pipe or a
// file. A longer one is refused with AnswerTooLongError.
inline constexpr std::size_t MaxAnswerBytes = 64 * 1024;

// An answer longer than MaxAnswerBytes.
class AnswerTooLongError : public errors::ErrorBase {
 public:
  std::string message() const override;
};

// Reads one line (without its line end and a "\r" before it) of at most MaxAnswerBytes bytes.
// The last line may lack its line end. EndOfInputError when the input ends before any byte;
// AnswerTooLongError when no line end comes within the limit, the rest left unread.
errors::Error ReadLine(std::istream& in, std::string& line);

}  // namespace skyherd::term
