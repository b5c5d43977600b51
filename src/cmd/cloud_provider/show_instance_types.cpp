// cloud-provider show-instance-types: the instance types of one provider region.
#include "cmd/cloud_provider/cloud_provider.hpp"
#include "cmd/cloud_provider/listing.hpp"
#include "pkg/cmdutil/listing.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Maps one instance type to an "InstanceType" record of five columns (id, name, family, RAM and
// vCPU), each with a key and a header text.
value::Value instanceTypeRow(const apiv3::CloudProviderRegionInstanceType& t) {
  return value::Record{"InstanceType",
                       {cmdutil::Column("Id", "Id", t.InstanceTypeId),
                        cmdutil::Column("InstanceType", "Instance Name", t.InstanceTypeName),
                        cmdutil::Column("FamilyName", "Family Name", t.FamilyName),
                        cmdutil::Column("Ram", "RAM(GB)", t.Ram), cmdutil::Column("Cpu", "vCPU", t.Cpu)}};
}

// UseProviderApi and GetRegion both run before p.ProviderApi, p.Provider and p.Region are read for
// the request. A GetRegion error ends the command before any request is sent.
errors::Error runShowInstanceTypes(PromptProvider& p, context::Context& ctx) {
  UseProviderApi(ctx, p);
  if (auto err = p.GetRegion()) return err;
  auto res = p.ProviderApi->GetCloudProviderRegionInstanceTypes(ctx.Ctx(), p.Provider, p.Region, nullptr);
  if (res.err) return res.err;
  value::List rows;
  // A missing data list is read as empty, which gives an empty listing rather than an error.
  for (const auto& t : res.value.Data.value_or(std::vector<apiv3::CloudProviderRegionInstanceType>{}))
    rows.push_back(instanceTypeRow(t));
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Instance Types");
}

}  // namespace

// p is shared, so the flags bound by NewRegionListingCmd and the RunE lambda use the same
// PromptProvider. Its Ctx member refers to the caller's context.
std::unique_ptr<cli::Command> ShowInstanceTypesCmd(context::Context& ctx) {
  auto p = std::make_shared<PromptProvider>(PromptProvider{.Ctx = ctx});
  // The fields are name, alias, short text, long text and examples. The last list names the
  // provider and region flags for NewRegionListingCmd to handle.
  auto cmd = NewRegionListingCmd(ctx,
                                 {"show-instance-types", "sit", "Show instance types", "Show all instance types",
                                  "%[1]v cloud-provider show-instance-types\n"
                                  "%[1]v cloud-provider show-instance-types --provider azure --region westus2"},
                                 p, {std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long)});
  cmd->RunE = [p, &ctx](cli::Command&, const cli::Args&) { return runShowInstanceTypes(*p, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
