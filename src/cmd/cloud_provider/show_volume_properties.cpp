// cloud-provider show-volume-properties: the property sets of one volume type of a region.
#include "cmd/cloud_provider/cloud_provider.hpp"
#include "cmd/cloud_provider/listing.hpp"
#include "pkg/cmdutil/listing.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// Maps one property set to a "VolumePropertiesDetails" record of id and name. Neither column is
// given a header text (std::nullopt).
value::Value volumePropertiesRow(const apiv3::VolumeProperties& v) {
  return value::Record{"VolumePropertiesDetails",
                       {cmdutil::Column("Id", std::nullopt, v.VolumePropertiesId),
                        cmdutil::Column("Value", std::nullopt, v.VolumePropertiesName)}};
}

// The request reads p.Provider, p.Region and p.VolumeType, so all three must be settled by
// UseProviderApi, GetVolumeType or the flags first. A GetVolumeType error stops the command before
// any request.
errors::Error runShowVolumeProperties(PromptProvider& p, context::Context& ctx) {
  UseProviderApi(ctx, p);
  if (auto err = p.GetVolumeType()) return err;
  auto res = p.ProviderApi->GetVolumeProperties(ctx.Ctx(), p.Provider, p.Region, p.VolumeType, nullptr);
  if (res.err) return res.err;
  value::List rows;
  // A missing data list is read as empty and gives an empty listing.
  for (const auto& v : res.value.Data.value_or(std::vector<apiv3::VolumeProperties>{}))
    rows.push_back(volumePropertiesRow(v));
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Volume Properties");
}

}  // namespace

// Unlike show-instance-types, this command has no alias (the empty second field). Its callback
// adds a --volume-type flag next to the provider and region flags.
std::unique_ptr<cli::Command> ShowVolumePropertiesCmd(context::Context& ctx) {
  auto p = std::make_shared<PromptProvider>(PromptProvider{.Ctx = ctx});
  auto cmd = NewRegionListingCmd(
      ctx,
      {"show-volume-properties", "", "Show volume properties", "Show all volume properties",
       "%[1]v cloud-provider show-volume-properties\n"
       "%[1]v cloud-provider show-volume-properties --provider azure --region westus2 --volume-type "
       "azurepremiumstorage"},
      p,
      {std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long),
       std::string(FlagConsts.VolumeType.Long)},
      [p](cli::FlagSet& flags) {
        // Binds --volume-type straight into the shared PromptProvider, so a value given on the
        // command line lands in p->VolumeType, the field the request reads.
        flags.StringVar(&p->VolumeType, std::string(FlagConsts.VolumeType.Long), "", "", "Volume Type ID");
      });
  cmd->RunE = [p, &ctx](cli::Command&, const cli::Args&) { return runShowVolumeProperties(*p, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
