/*
 * Builds the program's root command with a management group and a configuration group, runs one
 * command line and prints any error that comes back according to its kind. CreateRootCmd sets the
 * texts, the pre-run hook and the flag-error wrapper, and it defers making the groups until
 * something first looks below the root. createRootCommand then adds a default action that shows
 * help or reports an unknown sub-command. run executes the tree and passes the error through
 * handleErr, which may replace it with the command's own argument-check failure. printError then
 * writes the error out, and run returns exit status 1.
 */
#include "cmd/root/root.hpp"

#include <algorithm>
#include <cctype>
#include <ostream>

#include "cmd/cloud_provider/cloud_provider.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/completion/completion.hpp"
#include "cmd/config/config.hpp"
#include "cmd/credential/credential.hpp"
#include "cmd/faraway_replica/faraway_replica.hpp"
#include "cmd/postgres/postgres.hpp"
#include "cmd/project/project.hpp"
#include "cmd/region/region.hpp"
#include "cmd/tags/tags.hpp"
#include "cmd/upgrade/upgrade.hpp"
#include "cmd/vxdm/vxdm.hpp"
#include "definitions/definitions.hpp"
#include "pkg/build/build.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/json/writer.hpp"

namespace skyherd::cmd::root {
namespace {

using definitions::ModuleName;

// Each char is cast to unsigned char before std::toupper, because passing a negative char value to
// toupper is undefined behaviour.
std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// The function-local static is computed once, on the first call, and every later call returns that
// same string.
const std::string& moduleNameUp() {
  static const std::string name = upper(ModuleName);
  return name;
}

// %[1]s is filled with the upper-cased module name and %[2]s with the plain module name, as
// CreateRootCmd passes them in that order.
constexpr std::string_view kLong =
    "The %[1]s command-line interface (CLI) is a tool for managing %[2]s resources \nand perform "
    "database cluster operations. You must first generate a set of login credentials using the "
    "\n\"credential\" command before using this tool. These credentials will allow you to access "
    "the supported \n%[2]s resources and manage them using the %[2]s CLI.";

constexpr std::string_view kExample =
    "%[1]v credential create --name cred1\n%[1]v cloud-provider setup --provider aws --project "
    "\"My Project\" --account-id 1234567890 --region us-east-1 --run\n%[1]v cloud-provider "
    "connect --provider aws --project \"My Project\"";

// The service's problem messages are compared with this text exactly. Any difference in wording,
// spacing or case means printError falls back to its generic model output.
constexpr std::string_view kPromotionNotReplica =
    "original(cluster) and request(cluster) cluster_type should not be same during promotion of "
    "faraway replica";

// A member of a decoded record or of a generic map, by JSON key.
const value::Value* member(const value::Value& v, std::string_view key) {
  // A value that is not a record is looked up through its own find. A record's fields are scanned
  // in order, and the first field whose key matches wins.
  if (!v.isRecord()) return v.find(key);
  for (const auto& f : v.asRecord().fields)
    if (f.key == key) return &f.value;
  return nullptr;
}

// Whether an error model, read through the shape of the 400 model, lists the problem that a
// faraway-replica promotion reports for a cluster that is no replica.
bool isNotReplicaPromotion(const value::Value& model) {
  // A missing "error" member, a missing "errors" member, or "errors" that is not a list all answer
  // false.
  const value::Value* error = member(model, "error");
  const value::Value* problems = error ? member(*error, "errors") : nullptr;
  if (!problems || !problems->isList()) return false;
  return std::any_of(problems->asList().begin(), problems->asList().end(), [](const value::Value& p) {
    const value::Value* message = member(p, "message");
    return message && message->isString() && message->asString() == kPromotionNotReplica;
  });
}

// faraway-replica: the group's own commands, then restore, update and show of the cluster group
// built for the replica group's word.
std::unique_ptr<cli::Command> farawayReplicaGroup(context::Context& ctx) {
  auto group = faraway_replica::FarawayReplicaCmd(ctx);
  // The callback holds ctx by reference, so the context must outlive the tree. These commands are
  // added after the group's own commands, so help lists them after those.
  group->AddCommandsOnDemand([&ctx](cli::Command& g) {
    g.AddCommand(cluster::RestoreClusterCmd(ctx, definitions::SubCommandFar));
    g.AddCommand(cluster::UpdateClusterCmd(ctx, definitions::SubCommandFar));
    g.AddCommand(cluster::ShowClusterCmd(ctx, std::string(definitions::SubCommandFar)));
  });
  return group;
}

}  // namespace

void AddCommandsWithGroup(cli::Command& root, cli::Group group, std::vector<std::unique_ptr<cli::Command>> commands) {
  // The id is copied before the group is moved into the root, because the moved-from group's ID
  // can no longer be relied on.
  std::string id = group.ID;
  root.AddGroup(std::move(group));
  // AddCommand returns the added command, and its GroupID is set so that help places the command
  // under the group's heading.
  for (auto& c : commands) root.AddCommand(std::move(c))->GroupID = id;
}

void setVersion(cli::Command& root) {
  root.Version =
      fmt::Sprintf("%v version %v (%v) \n%v\n", ModuleName, build::Version(), build::Date(), build::BuildEnv());
}

std::unique_ptr<cli::Command> CreateRootCmd(context::Context& ctx) {
  auto root = std::make_unique<cli::Command>(
      std::string(ModuleName), moduleNameUp() + " CLI - the command-line client of the managed Postgres service");
  root->Long = fmt::Sprintf(kLong, moduleNameUp(), ModuleName);
  root->Example = fmt::Sprintf(kExample, ModuleName);
  // ctx is captured by reference, so the context must outlive the root command.
  root->PersistentPreRunE = [&ctx](cli::Command& cmd, const cli::Args&) { return rootPreRun(ctx, cmd); };
  root->SetFlagErrorFunc([](cli::Command&, const errors::Error& err) {
    // A help request is passed through unchanged. Every other flag-parsing error becomes a
    // FlagError, which printError follows with the usage text.
    return cli::IsHelpRequest(err) ? err : cmdutil::NewFlagError(err);
  });

  // The groups are made the first time anything looks below the root: not for --version.
  root->AddCommandsOnDemand([&ctx](cli::Command& r) {
    std::vector<std::unique_ptr<cli::Command>> management;
    management.push_back(cluster::ClusterCmd(ctx));
    management.push_back(cluster::AnalyticalClusterCmd(ctx));
    management.push_back(farawayReplicaGroup(ctx));
    management.push_back(credential::CredentialCmd(ctx));
    management.push_back(cloud_provider::CloudProviderCmd(ctx));
    management.push_back(postgres::PostgresCmd(ctx));
    management.push_back(region::ManageRegionsCmd(ctx));
    management.push_back(project::ProjectCmd(ctx));
    management.push_back(tags::TagsCmd(ctx));
    management.push_back(vxdm::VXDMCmd(ctx));
    // The push order above is the order in which the commands are added to the group.
    AddCommandsWithGroup(r, {"management", "Management Commands:"}, std::move(management));

    std::vector<std::unique_ptr<cli::Command>> configuration;
    configuration.push_back(cmd::config::ConfigCmd(ctx));
    configuration.push_back(cmd::upgrade::UpgradeCmd(ctx));
    configuration.push_back(completion::CompletionCmd(ctx));
    AddCommandsWithGroup(r, {"configuration", "Configuration Commands:"}, std::move(configuration));
  });
  // The generated help command joins the commands of the configuration group.
  root->SetHelpCommandGroupID("configuration");
  setVersion(*root);
  return root;
}

// The groups' sub-commands are made on demand, so the placeholder is the tree's default action
// rather than an action given to each command found without one.
void addPlaceholderCommand(cli::Command& root) {
  // The default action runs for a command without an action of its own. With no arguments it shows
  // that command's help; otherwise the first argument is reported as an unknown sub-command.
  root.SetDefaultRunE([](cli::Command& c, const cli::Args& args) -> errors::Error {
    if (args.empty()) return c.Help();
    return errors::Make<cmdutil::UnknownCommandError>(&c, args.front());
  });
}

std::unique_ptr<cli::Command> createRootCommand(context::Context& ctx) {
  auto root = CreateRootCmd(ctx);
  addPlaceholderCommand(*root);
  return root;
}

errors::Error rootPreRun(context::Context& ctx, cli::Command& cmd) {
  // The two completion commands return before the credential check, so shell completion still
  // works when the credential file is missing or fails its check.
  if (cmd.Name() == cli::kCompleteCmd || cmd.Name() == cli::kCompleteNoDescCmd) return {};
  // A failing credential check ends the hook at once, and the upgrade is not offered.
  if (auto err = ctx.credentials.checkFile()) return err;
  // The check is a substring test on the whole command path. For example, "skyherd config get"
  // contains "config", so no upgrade prompt is shown for it.
  if (ctx.upgradePrompt && cmd.Name() != "upgrade" && cmd.CommandPath().find("config") == std::string::npos)
    ctx.upgradePrompt(cmd);
  return {};
}

errors::Error handleErr(cli::Command* cmd, errors::Error err) {
  if (!err) return {};
  // Errors other than flag errors and write errors get the command's argument check run again on
  // the parsed arguments. A failure there replaces the original error as a flag error, while a
  // write error is always kept as it is.
  if (!err.is<cmdutil::FlagError>() && !err.is<cli::WriteError>() && cmd && cmd->Args) {
    if (auto argErr = cmd->Args(*cmd, cmd->Flags().Args())) return cmdutil::NewFlagError(argErr);
  }
  return err;
}

// Every text reaches the terminal through fmt::Printable: messages carry the service's texts.
void printError(cli::Command* cmd, const errors::Error& err) {
  // Standard output receives only the encoded error model of an API error; every other message
  // goes to the error stream.
  std::ostream& out = cmd->OutOrStdout();
  std::ostream& errOut = cmd->ErrOrStderr();
  if (err.is<cmdutil::UnknownCommandError>()) {
    errOut << fmt::Printable(err.message(), fmt::LineFeeds::Keep) << '\n';
  } else if (err.is<cmdutil::FlagError>()) {
    errOut << fmt::Printable(err.message(), fmt::LineFeeds::Keep) << '\n' << cmd->UsageString() << '\n';
  } else if (const auto* api = err.is<apiv3::GenericSwaggerError>()) {
    if (api->HasModel() && isNotReplicaPromotion(api->Model())) {
      errOut << "failed to promote the given cluster, it is not a faraway replica";
    } else if (api->HasModel()) {
      std::string line;
      // When encoding reports a failure, the raw response body is printed instead of the encoded
      // model.
      if (json::encode(api->Model(), {.indent = "", .escapeHtml = true}, line)) line = api->Body();
      out << fmt::PrintableBody(line) << '\n';
    } else {
      // Without a model (or with one that held nothing) the status names the failure, and the
      // body, when there is one, follows it.
      errOut << fmt::Printable(api->Status());
      // The body is appended only if it holds a non-whitespace character. A blank or empty body
      // leaves just the status on the line.
      if (api->Body().find_first_not_of(" \t\r\n") != std::string::npos)
        errOut << ": " << fmt::PrintableBody(api->Body());
      errOut << '\n';
    }
  } else {
    errOut << fmt::Printable(err.message(), fmt::LineFeeds::Keep) << '\n';
  }
  // Both streams are flushed so that the message appears before the process exits with its status.
  errOut.flush();
  out.flush();
}

int run(cli::Command& root, const std::vector<std::string>& args) {
  auto [cmd, err] = root.ExecuteC(args);
  // ExecuteC can return no command, so the root stands in for it; handleErr and printError are
  // then always given a command to work on.
  if (!cmd) cmd = &root;
  if (auto final = handleErr(cmd, err)) {
    printError(cmd, final);
    return 1;
  }
  return 0;
}

}  // namespace skyherd::cmd::root
