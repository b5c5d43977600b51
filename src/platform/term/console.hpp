#pragma once
// The terminal the widgets talk to: an input and an output stream, whether the input is an
// interactive terminal, and the descriptor whose line discipline raw mode changes.
#include <cstddef>
#include <iosfwd>

#include "platform/errors/error.hpp"

namespace skyherd::term {

struct Console {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  // True: keys are read one by one and the widgets draw themselves. False: every widget reads
  // plain lines, so scripts and tests can answer it.
  bool isTerminal = false;
  // Descriptor switched to raw mode while a widget reads keys; -1 when the input is already
  // delivered key by key (tests feeding key bytes).
  int fd = -1;
  // Columns of the terminal when `fd` tells none.
  std::size_t columns = 80;
  // Whether the widgets on a terminal write colour (cursor movement they always write).
  bool colour = true;
};

// Standard input and output of the process, in colour unless NO_COLOR says otherwise. On a terminal, the keys are read from standard
// input's descriptor a byte at a time: nothing is read ahead of the key being decoded, so that
// what a widget leaves unread is there for whatever reads standard input next, and whether a key
// is waiting can be asked of the descriptor.
Console Stdio();

// Columns of the console's terminal now.
std::size_t Width(const Console& c);

// Whether NO_COLOR is set to a non-empty text: then nothing is written in colour.
bool NoColor();

// Notes each change of the terminal's size (SIGWINCH) while it is on, so that a widget can draw
// itself again at the new size. One at a time.
class ResizeWatch {
 public:
  ResizeWatch() = default;
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;
  ~ResizeWatch();

  // Starts watching when the console reads its keys from a descriptor.
  void start(const Console& c);
  // Waits until a key can be read from the console or the terminal's size changed; true for a
  // change (each change is told once). Without a descriptor a key is always there to read.
  bool resized(const Console& c);

 private:
  bool active_ = false;
};

// The interrupt key (Ctrl-C) was pressed at a prompt.
class InterruptError : public errors::ErrorBase {
 public:
  std::string message() const override { return "interrupted"; }
};

// The input ended (end of file, or Ctrl-D at a prompt) before an answer was given.
class EndOfInputError : public errors::ErrorBase {
 public:
  std::string message() const override { return "end of input"; }
};

// Changes the settings of the terminal on `fd` for the lifetime of the object and restores the
// saved ones afterwards. While active, a fatal signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) restores
// the settings first, then goes to the handler set before (the interrupt watcher), else takes its
// ordinary course. One at a time.
class TerminalMode {
 public:
  enum class Kind {
    Raw,     // the key widgets: no echo, no line editing, no signal keys, keys one by one
    Hidden,  // a secret read as a line: no echo; line editing and the signal keys as ever
  };

  TerminalMode() = default;
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;
  ~TerminalMode();

  // Enters the mode; a descriptor that is not a terminal gives an error. Hidden input discards
  // what was typed before it, and again when it ends.
  errors::Error enter(int fd, Kind kind);

 private:
  void restore();
  bool active_ = false;
  int when_ = 0;  // how the saved settings are put back (tcsetattr's action)
};

}  // namespace skyherd::term
