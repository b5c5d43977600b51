// cloud-provider show-volume-types: the volume types of one provider region, optionally only
// those that suit given instance families.
#include "cmd/cloud_provider/cloud_provider.hpp"
#include "cmd/cloud_provider/listing.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "pkg/utils/utils.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The flag definition and the Changed check in runShowVolumeTypes both use this one constant, so
// they must keep sharing it.
constexpr const char* kInstanceFamilies = "instance-families";

// prompter is the PromptProvider also given to NewRegionListingCmd; families collects the
// -F/--instance-families values.
struct volumeTypesOption {
  std::shared_ptr<PromptProvider> prompter;
  std::vector<std::string> families;
};

value::Value volumeTypeRow(const apiv3::CloudProviderRegionVolumeType& t) {
  // Each family on a line of its own, the last one ended as well.
  std::vector<std::string> families = t.SupportedInstanceFamilyNames.value_or(std::vector<std::string>{});
  // For example, families {"A","B"} become {"A","B",""}, and a type with no families gets just
  // {""}.
  families.emplace_back();
  // ConfigFieldsList gets an empty value in every row.
  return value::Record{"VolumeTypesDetails",
                       {cmdutil::Column("DisplayName", std::nullopt, t.VolumeTypeName),
                        cmdutil::Column("Id", std::nullopt, t.VolumeTypeId),
                        cmdutil::Column("StorageClass", std::nullopt, t.StorageClass),
                        cmdutil::Column("ConfigFieldsList", std::nullopt, value::Value()),
                        cmdutil::LinesColumn("SupportedInstanceFamilyList", std::nullopt, families)}};
}

// Takes the command itself so it can ask whether --instance-families appeared on the command line.
errors::Error runShowVolumeTypes(volumeTypesOption& o, cli::Command& cmd, context::Context& ctx) {
  auto& p = *o.prompter;
  UseProviderApi(ctx, p);
  if (auto err = p.GetRegion()) return err;
  // opts is default-built, so no optional request field is set.
  apiv3::CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts opts;
  auto res = p.ProviderApi->GetCloudProviderRegionVolumeTypes(ctx.Ctx(), p.Provider, p.Region, &opts);
  if (res.err) return res.err;
  // Changed decides, not families.empty(): the filter runs whenever the flag appears on the
  // command line, even with an empty value, and leaving the flag out keeps the whole answer.
  if (cmd.Flags().Changed(kInstanceFamilies)) {
    // The filtered list replaces the answer's; none left gives no list.
    auto kept = utils::FilterVolumeTypes(res.value.Data.value_or(std::vector<apiv3::CloudProviderRegionVolumeType>{}),
                                         o.families);
    // Writing back into res.value keeps the answer passed to PrintListing in step with the rows
    // built below.
    res.value.Data = kept.empty() ? std::nullopt : std::optional(std::move(kept));
  }
  value::List rows;
  for (const auto& t : res.value.Data.value_or(std::vector<apiv3::CloudProviderRegionVolumeType>{}))
    rows.push_back(volumeTypeRow(t));
  return cmdutil::PrintListing(ctx, std::move(rows), cmdutil::AnswerOf(res.value), "Volume Types");
}

}  // namespace

// opt and its prompter are both shared: the prompter goes to NewRegionListingCmd for provider and
// region, while opt is captured by the flag callback and by RunE.
std::unique_ptr<cli::Command> ShowVolumeTypesCmd(context::Context& ctx) {
  auto opt = std::make_shared<volumeTypesOption>();
  opt->prompter = std::make_shared<PromptProvider>(PromptProvider{.Ctx = ctx});
  auto cmd = NewRegionListingCmd(
      ctx,
      {"show-volume-types", "svt", "Show volume types", "Show all available volume types",
       "%[1]v cloud-provider show-volume-types\n"
       "%[1]v cloud-provider show-volume-types --provider azure --region westus2\n"
       "%[1]v cloud-provider show-volume-types --provider aws --region eu-west-1 --instance-families "
       "\"AWS EC2 R5B Instances\"\n"
       "%[1]v cloud-provider show-volume-types --provider aws --region eu-west-1 --instance-families "
       "\"AWS EC2 R5B Instances\",\"AWS EC2 M5 Instances\""},
      opt->prompter, {std::string(FlagConsts.Provider.Long), std::string(FlagConsts.Region.Long)},
      [opt](cli::FlagSet& flags) {
        // Registers -F/--instance-families as a string slice. The last example passes two
        // families, comma-separated, in one value.
        flags.StringSliceVar(&opt->families, kInstanceFamilies, "F", {}, "Family Names list to filter result");
      });
  cmd->RunE = [opt, &ctx](cli::Command& c, const cli::Args&) { return runShowVolumeTypes(*opt, c, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cloud_provider
