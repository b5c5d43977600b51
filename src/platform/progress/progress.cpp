/*
 * Formats and draws a transfer's progress. stepOf maps bytes done to a step from 0 to 100. Line
 * builds the percent, a 25-character bar, the counts through Bytes and the rate. Bar rewrites one
 * line after a carriage return, only when the step changes, and Finish ends it with one newline.
 */
#include "platform/progress/progress.hpp"

#include <algorithm>
#include <cstdio>

namespace skyherd::progress {
namespace {

constexpr int kSteps = 100;
constexpr int kBarWidth = 25;  // characters for the 100 steps

int stepOf(std::int64_t done, std::int64_t total) {
  if (total <= 0) return 0;
  // done 3 of total 200 gives step 1; done above total is held at 100 and a negative done at 0.
  return static_cast<int>(std::clamp<std::int64_t>(done * kSteps / total, 0, kSteps));
}

}  // namespace

std::string Bytes(double n) {
  static constexpr const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
  size_t u = 0;
  // Divides by 1024 until below 1024 or at TiB: 1536 gives 1.5 KiB; plain bytes have no decimals.
  while (n >= 1024 && u + 1 < std::size(units)) {
    n /= 1024;
    ++u;
  }
  char buf[32];
  if (u == 0)
    std::snprintf(buf, sizeof buf, "%.0f %s", n, units[u]);
  else
    std::snprintf(buf, sizeof buf, "%.1f %s", n, units[u]);
  return buf;
}

std::string Line(std::int64_t done, std::int64_t total, std::chrono::duration<double> elapsed) {
  int step = stepOf(done, total);
  // Step 50 gives 50 * 25 / 100 = 12 filled characters.
  int filled = step * kBarWidth / kSteps;
  std::string bar;
  for (int i = 0; i < kBarWidth; ++i) bar += i < filled ? "█" : " ";
  double seconds = elapsed.count();
  // No elapsed time gives a rate of 0 rather than a division by zero.
  double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  char percent[8];
  std::snprintf(percent, sizeof percent, "%3d%%", step);
  return std::string(percent) + " |" + bar + "| " + Bytes(static_cast<double>(done)) + " / " +
         Bytes(static_cast<double>(total)) + ", " + Bytes(rate) + "/s";
}

Bar::Bar(std::ostream& out, std::int64_t total, bool terminal)
    : out_(out), total_(total), enabled_(terminal && total > 0), start_(Clock::now()) {}

void Bar::Update(std::int64_t done) {
  if (!enabled_ || finished_) return;
  // Stored before the step check, so Finish draws the latest count even when the step did not
  // change.
  done_ = done;
  int step = stepOf(done, total_);
  if (step == step_) return;
  step_ = step;
  out_ << '\r' << Line(done, total_, Clock::now() - start_) << std::flush;
}

void Bar::Finish() {
  if (!enabled_ || finished_) return;
  finished_ = true;
  out_ << '\r' << Line(done_, total_, Clock::now() - start_) << '\n' << std::flush;
}

}  // namespace skyherd::progress
