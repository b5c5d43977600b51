#include "cmd/cluster/common/report.hpp"

#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/markdown/markdown.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cluster::common {

void PrintStarted(context::Context& ctx, std::ostream& err, std::string_view started, std::string_view idFormat,
                  std::string_view groupWord, const std::string& id, const std::string& extra) {
  std::string hint = "\n";
  hint += fmt::Sprintf(messages::CHECK_CLUSTER_STATUS, fmt::Sprintf("%s %s", definitions::ModuleName, groupWord),
                       fmt::Printable(id));
  if (ctx.streams.outIsTerminal && markdown::ColourAllowed()) hint = "\x1b[1m" + hint + "\x1b[0m";
  err << started << '\n' << fmt::Sprintf(idFormat, id) << (extra.empty() ? "" : "\n" + extra) << hint << '\n';
}

}  // namespace skyherd::cmd::cluster::common
