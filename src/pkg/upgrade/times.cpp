/*
 * Writes and reads RFC 3339 time stamps. FormatTime uses the local zone offset, falling back to
 * UTC when the text cannot carry that offset. ParseTime is a cursor parser in which number,
 * literal and zone each advance `pos` only on a match, and the whole text must be used up.
 */
#include "pkg/upgrade/times.hpp"

#include <time.h>

namespace skyherd::upgrade {
namespace {

// Reads exactly `n` digits at text[pos] and moves past them.
bool number(std::string_view text, size_t& pos, size_t n, int& out) {
  // Exactly `n` digits are read, so "5:30" fails a two-digit read at the ':'.
  if (pos + n > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool literal(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The zone at text[pos]: "Z" or "+hh:mm" / "-hh:mm", as seconds east of UTC.
bool zone(std::string_view text, size_t& pos, int& offset) {
  if (literal(text, pos, 'Z')) {
    offset = 0;
    return true;
  }
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  int sign = text[pos++] == '-' ? -1 : 1;
  int hh = 0, mm = 0;
  if (!number(text, pos, 2, hh) || !literal(text, pos, ':') || !number(text, pos, 2, mm) || hh > 23 || mm > 59)
    return false;
  // Seconds east of UTC: "+05:30" gives 19800 and "-05:00" gives -18000.
  offset = sign * (hh * 3600 + mm * 60);
  return true;
}

}  // namespace

std::string FormatTime(TimePoint t) {
  time_t secs = std::chrono::system_clock::to_time_t(t);
  struct tm local {};
  localtime_r(&secs, &local);
  // tm_gmtoff is the zone's offset in seconds east of UTC at that instant.
  long offset = local.tm_gmtoff;
  // The text carries hours below 24 and whole minutes: a zone it cannot name exactly (such as
  // TZ=UTC-24 or an offset with seconds) is written as UTC, the same instant.
  if (offset % 60 != 0 || offset <= -24 * 3600 || offset >= 24 * 3600) {
    // The fields are rewritten as UTC, so the stamp below still names the same instant, with Z.
    gmtime_r(&secs, &local);
    offset = 0;
  }
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  if (offset == 0) return std::string(stamp) + "Z";
  // This uses the absolute offset in minutes: -18000 gives 300, written as "-05:00".
  long minutes = (offset < 0 ? -offset : offset) / 60;
  auto twoDigits = [](long n) {
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
  };
  return std::string(stamp) + (offset < 0 ? "-" : "+") + twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
}

bool ParseTime(std::string_view text, TimePoint& out) {
  using namespace std::chrono;
  size_t pos = 0;
  int y, mo, d, h, mi, s, offset;
  if (!number(text, pos, 4, y) || !literal(text, pos, '-') || !number(text, pos, 2, mo) || !literal(text, pos, '-') ||
      !number(text, pos, 2, d) || !literal(text, pos, 'T') || !number(text, pos, 2, h) || !literal(text, pos, ':') ||
      !number(text, pos, 2, mi) || !literal(text, pos, ':') || !number(text, pos, 2, s))
    return false;
  nanoseconds fraction{0};
  if (literal(text, pos, '.')) {
    size_t start = pos;
    // The first fraction digit counts 10^8 ns. From the tenth digit on, the scale has reached 0,
    // so further digits are accepted but add nothing.
    long long scale = 100000000;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, scale /= 10)
      fraction += nanoseconds((text[pos] - '0') * scale);
    if (pos == start) return false;
  }
  // The zone must end the text, so "Zjunk" fails.
  if (!zone(text, pos, offset) || pos != text.size()) return false;
  year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  // date.ok rejects days past the month's end, and a seconds value of 60 is refused.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return false;
  // The local time minus its offset gives UTC: 16:00:05 at +05:30 gives 10:30:05.
  auto t = sys_days(date) + hours(h) + minutes(mi) + seconds(s) - seconds(offset);
  // Any part of the fraction finer than the clock's resolution is truncated by the cast.
  out = time_point_cast<system_clock::duration>(t + fraction);
  return true;
}

}  // namespace skyherd::upgrade
