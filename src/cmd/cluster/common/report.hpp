#pragma once
// The report of a command that started creating, restoring, promoting or changing a cluster.
#include <ostream>
#include <string>
#include <string_view>

#include "apiv3/models.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::cluster::common {

// Writes to `err`, as one message: `started` (e.g. STARTED_CREATE_CLUSTER), a line break and
// `idFormat` (SHOW_CLUSTER_ID or SHOW_FA_REPLICA_ID) with the new id, `extra` on lines of its own
// when not empty, then, in bold where the terminal shows colours, a line break and the hint to
// follow the cluster's state with `show` of the group named by `groupWord`.
void PrintStarted(context::Context& ctx, std::ostream& err, std::string_view started, std::string_view idFormat,
                  std::string_view groupWord, const std::string& id, const std::string& extra = "");

// The texts of an edit: the question, the report of a no, the report of the start.
struct EditTexts {
  std::string_view confirm, canceled, started;
};
// Confirms the edit; on yes sends `body` as the cluster's PATCH and reports `started` and the
// cluster id on `out`.
errors::Error ConfirmAndPatch(context::Context& ctx, std::ostream& out, const EditTexts& texts,
                              const apiv3::PatchCluster& body, const std::string& clusterId);

}  // namespace skyherd::cmd::cluster::common
