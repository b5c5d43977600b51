// project show: every project with its users, clusters, cloud providers and tags.
#include "apiv3/projects_api.hpp"
#include "cmd/project/project.hpp"
#include "definitions/definitions.hpp"
#include "pkg/cmdutil/listing.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/number.hpp"

namespace skyherd::cmd::project {
namespace {

// Marks each provider as the service's own or the user's cloud account.
void labelProviders(apiv3::Project& project) {
  if (!project.CloudProviders) return;
  for (auto& provider : *project.CloudProviders)
    provider.CloudProviderName += cmdutil::ProviderLabel(provider.CloudProviderId);
}

void addRow(const apiv3::Project& project, context::Rows& rows) {
  std::vector<std::string> providers, tags;
  for (const auto& p : project.CloudProviders.value_or(std::vector<apiv3::BaseCloudProvider>{}))
    providers.push_back(p.CloudProviderName);
  if (project.Tags)
    for (const auto& t : *project.Tags) tags.push_back(t.TagName);
  rows.addCell(project.ProjectId);
  rows.addCell(project.ProjectName);
  rows.addCell(fmt::FormatFloat(project.UserCount));
  rows.addCell(fmt::FormatFloat(project.ClusterCount));
  rows.addLines(providers);
  rows.addLines(tags);
  rows.endRow();
}

errors::Error runShow(context::Context& ctx) {
  auto res = ctx.ClientV3()->ProjectsApi->ListProjects(ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  const apiv3::ProjectListing& listing = res.value;
  // Every project is shown, its providers labelled.
  auto show = [](apiv3::Project& project) {
    labelProviders(project);
    return true;
  };
  // The rows are made only for the table: the other modes print the answer.
  context::TableRows table{
      {"Project ID", "Project Name", "User Count", "Cluster Count", "Cloud Providers In Use", "Tags"}, {}};
  if (ctx.OutputMode() == "table") {
    // Room for every row at once (pages that stay unused cost nothing): no copies as it grows.
    table.Body.reserve(listing.size() * 128, listing.size() * 6, listing.size());
    cmdutil::AddRows(
        listing, show, [](const apiv3::Project& p, context::TableRows& rows) { addRow(p, rows.Body); }, table);
  }
  return cmdutil::PrintListing(ctx, std::move(table), cmdutil::StreamedAnswerOf(listing, show), "Projects");
}

}  // namespace

std::unique_ptr<cli::Command> ShowCmd(context::Context& ctx) {
  auto cmd = std::make_unique<cli::Command>("show", "Show all available projects");
  cmd->Long = "Show all available projects, you can see which project has connected to which cloud providers.";
  cmd->Example = fmt::Sprintf("%v project show", definitions::ModuleName);
  ctx.UseFlags(*cmd, {context::ApplyFlag::Credential, context::ApplyFlag::OutputFormat});
  cmd->RunE = [&ctx](cli::Command&, const cli::Args&) { return runShow(ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::project
