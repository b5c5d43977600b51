#pragma once
// Writing the flags a user gave into a ClusterOptions record seeded from a source cluster
// (restore and promote). A defaults map names, per flag, the record field it writes and the value
// the flag gives; VisitorFunc gives the function to call for each flag given on the command line:
//
//   DefaultsMap defaults{{"new-name", {&opts.ClusterName, store.Name}}, ...};
//   auto visit = VisitorFunc(defaults);
//   for (const auto& f : cmd.Flags().All()) if (f->Changed) visit(*f);
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cmd/cluster/common/options.hpp"

namespace skyherd::cmd::cluster::common {

// The record field a flag writes (none: the flag changes nothing).
using DefaultTarget = std::variant<std::monostate, std::string*, std::optional<std::string>*, bool*,
                                   std::optional<bool>*, std::vector<std::string>*,
                                   std::optional<std::vector<std::string>>*, AllowIpRangeMap*, PGConfigMap*, Tags*>;
// The value a flag gives.
using DefaultValue =
    std::variant<std::monostate, std::string, bool, std::vector<std::string>, std::vector<apiv3::AllowedIpRange>,
                 std::vector<apiv3::ArrayOfNameValueObjectsInner>, Tags>;

struct DefaultCluster {
  DefaultTarget Target;
  DefaultValue Value;
};
using DefaultsMap = std::map<std::string, DefaultCluster, std::less<>>;

// Stores the entry's value into its target, converted to the target's kind; a value of another
// kind than the target takes changes nothing.
void ApplyDefault(const DefaultCluster& entry);
// The function called for every given flag: applies the flag's entry, when it has one.
std::function<void(const cli::Flag&)> VisitorFunc(const DefaultsMap& defaults);

}  // namespace skyherd::cmd::cluster::common
