/*
 * Value checks for command input: the YAML file extension and the network and architecture
 * choices, each compared after lowering with the local lower helper.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "messages/messages.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::validation {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

bool ValidateYAMLExt(std::string_view path) {
  const auto sep = path.find_last_of("/\\");
  // Either separator ends a directory, so "conf.yaml/config" is judged by "config".
  const std::string_view base = sep == std::string_view::npos ? path : path.substr(sep + 1);
  auto dot = base.rfind('.');
  // The extension starts at the last dot, so ".yaml" alone passes and "config.yml" fails.
  return dot != std::string_view::npos && lower(base.substr(dot)) == ".yaml";
}

errors::Error Network(std::string_view value) {
  const std::string v = lower(value);
  if (v == "private" || v == "public") return {};
  // The error message shows the value as given, not lowered.
  return fmt::Errorf(messages::INVALID_NETWORK_TYPE, value);
}

errors::Error Architecture(std::string_view value) {
  const std::string v = lower(value);
  if (v == "ha" || v == "single" || v == "vxdm") return {};
  return fmt::Errorf(messages::INVALID_CLUSTER_ARCHITECTURE, value);
}

}  // namespace skyherd::validation
