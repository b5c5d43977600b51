/*
 * Prints the report of a started cluster operation and runs the confirm-then-PATCH edit flow. Both
 * write to the stream they are given, and the report ends with a hint that names the show command
 * for the cluster's group.
 */
#include "cmd/cluster/common/report.hpp"

#include "apiv3/clusters_api.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/markdown/markdown.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cluster::common {

void PrintStarted(context::Context& ctx, std::ostream& err, std::string_view started, std::string_view idFormat,
                  std::string_view groupWord, const std::string& id, const std::string& extra) {
  std::string hint = "\n";
  // fmt::Printable escapes control characters in the id, so an id from the service cannot move the
  // cursor or break the hint onto a new line.
  hint += fmt::Sprintf(messages::CHECK_CLUSTER_STATUS, fmt::Sprintf("%s %s", definitions::ModuleName, groupWord),
                       fmt::Printable(id));
  // The bold escape codes are added only when the context's output is a terminal and colour is
  // allowed.
  if (ctx.streams.outIsTerminal && markdown::ColourAllowed()) hint = "\x1b[1m" + hint + "\x1b[0m";
  // The id line uses the given format. `extra`, when present, is printed as-is after its own line
  // break, and then the hint follows.
  err << started << '\n' << fmt::Sprintf(idFormat, id) << (extra.empty() ? "" : "\n" + extra) << hint << '\n';
}

errors::Error ConfirmAndPatch(context::Context& ctx, std::ostream& out, const EditTexts& texts,
                              const apiv3::PatchCluster& body, const std::string& clusterId) {
  // A "no" answer is not an error, so the command ends with no error and nothing is sent.
  if (!cmdutil::Confirmed(ctx, out, texts.confirm, texts.canceled)) return {};
  auto r = ctx.ClientV3()->ClustersApi->PatchCluster(ctx.Ctx(), apiv3::ToValue(body), clusterId);
  if (r.err) return r.err;
  // The report is written only after the PATCH succeeds.
  out << texts.started << "\n" << fmt::Sprintf(messages::SHOW_CLUSTER_ID, clusterId) << "\n";
  return {};
}

}  // namespace skyherd::cmd::cluster::common
