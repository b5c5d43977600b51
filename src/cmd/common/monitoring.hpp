#pragma once
// Why a cluster shows no monitoring address: the current user's monitoring feature level and the
// cluster's cloud provider decide the message.
#include <map>
#include <string>
#include <string_view>

#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::common {

// The value under "cluster-monitoring-feature-level" in its default text form; an error when
// the flag is missing.
errors::Error GetClusterMonitoringFeatureLevel(const std::map<std::string, value::Value>& flags, std::string& level);

// The message for the current user's feature level and the provider id ("aws", "hsky:aws", ...).
errors::Error GetMonitoringMessage(context::Context& ctx, std::string_view providerId, std::string& message);

}  // namespace skyherd::cmd::common
