// cloud-provider show: the providers of the current project, named for the kind of account.
#include "cmd/cloud_provider/cloud_provider.hpp"
#include "cmd/cloud_provider/common.hpp"
#include "cmd/cloud_provider/listing.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Holds the --cluster-architectures values; it is kept in a shared_ptr because StringSliceVar gets
// a raw pointer into it, and that pointer stays valid only while the RunE lambda holds its copy of
// opt.
struct showOption {
  std::vector<std::string> architectures;
};

// Turns one provider into a "Providers" record of two columns, each given a key and a header text:
// the id first, then the name.
value::Value providerRow(const apiv3::CloudProvider& p) {
  return value::Record{"Providers",
                       {cmdutil::Column("CloudProviderId", "Cloud Provider Id", p.CloudProviderId),
                        cmdutil::Column("CloudProviderName", "Cloud Provider Name", p.CloudProviderName)}};
}

errors::Error runShow(const showOption& o, context::Context& ctx) {
  apiv3::CloudProvidersApiGetCloudProvidersOpts opts;
  // With no architectures given, the filter option is left unset. For example,
  // --cluster-architectures vxdm --cluster-architectures ha sets it to a two-item list.
  if (!o.architectures.empty()) {
    value::List ids(o.architectures.begin(), o.architectures.end());
    opts.ClusterArchitectureIds = value::Value(std::move(ids));
  }
  // A request error is returned as it is, and nothing is printed.
  auto res = ctx.ClientV3()->CloudProvidersApi->GetCloudProviders(ctx.Ctx(), &opts);
  if (res.err) return res.err;
  value::List rows;
  // A missing data list leaves rows empty, and the empty listing is still handed to PrintListing.
  if (res.value.Data) {
    // LabelProviders works on the answer's own list before any row is built, so the rows and the
    // answer passed to PrintListing both see whatever it changes.
    cmdutil::LabelProviders(*res.value.Data);
    for (const auto& p : *res.value.Data) rows.push_back(providerRow(p));
  }
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Cloud Providers");
}

}  // namespace

std::unique_ptr<cli::Command> ShowCloudProvidersCmd(context::Context& ctx) {
  auto opt = std::make_shared<showOption>();
  auto cmd = std::make_unique<cli::Command>("show", "Show providers");
  cmd->Aliases = {"sprov"};
  cmd->Long = "Show all available cloud providers\"";
  // %[1]v reuses the first argument, so ModuleName starts both example lines.
  cmd->Example = fmt::Sprintf(
      "%[1]v cloud-provider show\n"
      "%[1]v cloud-provider show --cluster-architectures vxdm --cluster-architectures ha\n",
      definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().StringSliceVar(&opt->architectures, std::string(FlagConsts.Architectures.Long), "", {},
                              "Filter by cluster architectures");
  // Adds the context's output-format, credential and project flags to this command.
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::OutputFormat, context::ApplyFlag::Credential, context::ApplyFlag::FlagProject});
  // ctx is captured by reference, so the Context passed in must outlive the command.
  cmd->RunE = [opt, &ctx](cli::Command&, const cli::Args&) { return runShow(*opt, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
