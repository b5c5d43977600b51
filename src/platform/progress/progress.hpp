#pragma once
// A progress bar of 100 steps for a transfer of known size, drawn on one terminal line with the
// byte counts and the rate. It draws nothing when its stream is not a terminal.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace skyherd::progress {

class Bar {
 public:
  using Clock = std::chrono::steady_clock;

  // `total`: the size of the transfer in bytes; `terminal`: whether `out` is a terminal.
  Bar(std::ostream& out, std::int64_t total, bool terminal);
  Bar(const Bar&) = delete;
  Bar& operator=(const Bar&) = delete;

  // Moves the bar to `done` bytes; the line is drawn again only when the step changes.
  void Update(std::int64_t done);
  // Draws the last state and ends the line, once.
  void Finish();

 private:
  std::ostream& out_;
  std::int64_t total_;
  bool enabled_;
  Clock::time_point start_;
  std::int64_t done_ = 0;
  int step_ = -1;
  bool finished_ = false;
};

// The bar's line: " 45% |█████████           | 4.5 MiB / 10.0 MiB, 2.0 MiB/s".
std::string Line(std::int64_t done, std::int64_t total, std::chrono::duration<double> elapsed);

// A byte count in binary units: "512 B", "1.5 KiB", "10.0 MiB".
std::string Bytes(double n);

}  // namespace skyherd::progress
