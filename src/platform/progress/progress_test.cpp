/*
 * Checks the exact text of Line, and that Bar writes one carriage return per step change, one
 * newline on Finish and nothing when it is disabled.
 */
#include "platform/progress/progress.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace skyherd::progress {
namespace {

TEST(Progress, LineShowsPercentBarCountsAndRate) {
  using std::chrono::seconds;
  // A total below 1024 shows in bytes without decimals; no elapsed time gives a rate of 0 B/s.
  EXPECT_EQ(Line(0, 1000, seconds(0)), "  0% |                         | 0 B / 1000 B, 0 B/s");
  // 512 KiB of 1 MiB is step 50, so 12 filled characters, and 2 seconds give 256 KiB/s.
  EXPECT_EQ(Line(512 * 1024, 1024 * 1024, seconds(2)),
            " 50% |████████████             | 512.0 KiB / 1.0 MiB, 256.0 KiB/s");
  EXPECT_EQ(Line(3 << 20, 3 << 20, seconds(1)), "100% |█████████████████████████| 3.0 MiB / 3.0 MiB, 3.0 MiB/s");
}

size_t count(const std::ostringstream& out, char c) {
  std::string s = out.str();
  return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

TEST(Progress, DrawsOnlyOnStepChangesAndFinishesOnce) {
  std::ostringstream out;
  Bar bar(out, 200, true);
  // Step 0 still draws, because the bar starts at step -1.
  bar.Update(1);  // step 0
  bar.Update(2);  // step 1
  bar.Update(3);  // still step 1
  EXPECT_EQ(count(out, '\r'), 2u);
  bar.Finish();
  bar.Finish();
  // After Finish an update draws nothing.
  bar.Update(200);
  EXPECT_EQ(count(out, '\n'), 1u);
  EXPECT_EQ(out.str().back(), '\n');
}

TEST(Progress, SilentWhenNotATerminalOrSizeUnknown) {
  std::ostringstream out;
  Bar notTerminal(out, 100, false);
  notTerminal.Update(50);
  notTerminal.Finish();
  // A negative total disables the bar, even on a terminal.
  Bar unknownSize(out, -1, true);
  unknownSize.Update(50);
  unknownSize.Finish();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace skyherd::progress
