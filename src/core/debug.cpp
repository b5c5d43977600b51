#include "core/debug.hpp"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "core/appdir.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/http/http.hpp"

namespace skyherd::core {
namespace {

struct Logger {
  std::mutex mu;
  std::string prefix;
};

Logger& logger() {
  static Logger l;
  return l;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S ", &local);
  return buf;
}

}  // namespace

void SetLogPrefix(std::string prefix) {
  std::lock_guard lock(logger().mu);
  logger().prefix = std::move(prefix);
}

void LogLine(std::string_view message) {
  auto& l = logger();
  std::lock_guard lock(l.mu);
  std::string line = l.prefix + timestamp();
  // Debug lines quote requests and answers as they are, but never an address's password.
  line.append(fmt::Printable(http::HidePasswords(message), fmt::LineFeeds::Keep));
  if (line.back() != '\n') line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void DebugMsg(std::string_view message, std::string_view label) {
  if (!BoolProp("debug", false)) return;
  SetLogPrefix("[" + std::string(label.empty() ? "DEBUG" : label) + "] ");
  LogLine(message);
}

}  // namespace skyherd::core
