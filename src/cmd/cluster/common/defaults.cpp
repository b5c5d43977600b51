/*
 * Copies the values from a defaults map into the record fields they name, one flag at a time.
 * VisitorFunc looks up each visited flag by name, ApplyDefault opens both variants of the entry,
 * and store assigns the value when its kind fits the field. On the way, store turns IP ranges and
 * settings lists into pair lists.
 */
#include "cmd/cluster/common/defaults.hpp"

#include <type_traits>

namespace skyherd::cmd::cluster::common {
namespace {

template <class Target, class Value>
void store(Target* target, const Value& value) {
  using T = std::remove_pointer_t<Target*>;
  // Each branch pairs one field kind with the one value kind it accepts. A pair that matches no
  // branch compiles to an empty body, so such an entry writes nothing.
  if constexpr (std::is_same_v<T, std::string> && std::is_same_v<Value, std::string>)
    *target = value;
  else if constexpr (std::is_same_v<T, std::optional<std::string>> && std::is_same_v<Value, std::string>)
    *target = value;
  else if constexpr (std::is_same_v<T, bool> && std::is_same_v<Value, bool>)
    *target = value;
  else if constexpr (std::is_same_v<T, std::optional<bool>> && std::is_same_v<Value, bool>)
    *target = value;
  else if constexpr (std::is_same_v<T, std::vector<std::string>> && std::is_same_v<Value, std::vector<std::string>>)
    *target = value;
  else if constexpr (std::is_same_v<T, std::optional<std::vector<std::string>>> &&
                     std::is_same_v<Value, std::vector<std::string>>)
    *target = value;
  else if constexpr (std::is_same_v<T, AllowIpRangeMap> && std::is_same_v<Value, std::vector<apiv3::AllowedIpRange>>) {
    // An empty list of ranges clears the allow-list rather than storing an empty one.
    if (value.empty())
      target->Data.reset();
    else
      target->Data = BuildCIDRList(value);
  } else if constexpr (std::is_same_v<T, PGConfigMap> &&
                       std::is_same_v<Value, std::vector<apiv3::ArrayOfNameValueObjectsInner>>)
    target->Data = BuildPgConfigList(value);
  else if constexpr (std::is_same_v<T, Tags> && std::is_same_v<Value, Tags>)
    *target = value;
}

}  // namespace

void ApplyDefault(const DefaultCluster& entry) {
  std::visit(
      [](const auto& target, const auto& value) {
        using T = std::decay_t<decltype(target)>;
        using V = std::decay_t<decltype(value)>;
        // A monostate on either side skips the write, and so does a null field pointer.
        if constexpr (!std::is_same_v<T, std::monostate> && !std::is_same_v<V, std::monostate>)
          if (target) store(target, value);
      },
      entry.Target, entry.Value);
}

std::function<void(const cli::Flag&)> VisitorFunc(const DefaultsMap& defaults) {
  // The map is captured by reference, so it must outlive the returned function.
  return [&defaults](const cli::Flag& flag) {
    auto it = defaults.find(flag.Name);
    if (it != defaults.end()) ApplyDefault(it->second);
  };
}

}  // namespace skyherd::cmd::cluster::common
