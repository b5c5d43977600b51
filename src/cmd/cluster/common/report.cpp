#include "cmd/cluster/common/report.hpp"

#include "apiv3/clusters_api.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/confirm.hpp"
#include "pkg/markdown/markdown.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

void PrintStarted(context::Context& ctx, std::ostream& err, std::string_view started, std::string_view idFormat,
                  std::string_view groupWord, const std::string& id, const std::string& extra) {
  std::string hint = "\n" + fmt::Sprintf(messages::CHECK_CLUSTER_STATUS,
                                         fmt::Sprintf("%s %s", definitions::ModuleName, groupWord), Printable(id));
  if (ctx.streams.outIsTerminal && markdown::ColourAllowed()) hint = "\x1b[1m" + hint + "\x1b[0m";
  err << started << '\n' << fmt::Sprintf(idFormat, id) << (extra.empty() ? "" : "\n" + extra) << hint << '\n';
}

errors::Error ConfirmAndPatch(context::Context& ctx, std::ostream& out, const EditTexts& texts,
                              const apiv3::PatchCluster& body, const std::string& clusterId) {
  if (!cmdutil::Confirmed(ctx, out, texts.confirm, texts.canceled)) return {};
  auto r = ctx.ClientV3()->ClustersApi->PatchCluster(ctx.Ctx(), apiv3::ToValue(body), clusterId);
  if (r.err) return r.err;
  out << texts.started << "\n" << fmt::Sprintf(messages::SHOW_CLUSTER_ID, clusterId) << "\n";
  return {};
}

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace skyherd::cmd::cluster::common
