// set-maintenance-window: enables or disables one cluster's custom maintenance window and sets
// its start, through a patch of the cluster.
#include <ostream>

#include "apiv3/clusters_api.hpp"
#include "cmd/cluster/cluster.hpp"
#include "cmd/cluster/common/checks.hpp"
#include "cmd/cluster/common/finder.hpp"
#include "cmd/cluster/common/options.hpp"
#include "cmd/cluster/common/report.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/cmdutil/cmdutil.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/prompt/validators.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster {
namespace {

// Also the key AskEnabled checks to skip its question, and the flag the PreRunE precheck requires.
constexpr std::string_view kEnable = "enable";

// The window asked for: from the flags, completed by the questions in interactive mode.
struct promptCMWConfig {
  // Bound to --enable, so it holds the flag's value (default false) until AskEnabled may overwrite
  // it.
  bool Enabled = false;
  // Filled from --start-time or from AskStartTime; empty means no time was given.
  std::string StartTime;
  // Holds the day as a word, from --start-day or AskStartDay, and is parsed into a number only in
  // runSet.
  std::string StartDay;
  // Flags and Ctx start null, and runSet must set both before any Ask method runs, since every Ask
  // method dereferences them.
  cli::FlagSet* Flags = nullptr;
  context::Context* Ctx = nullptr;

  // A Yes/No select, skipped when --enable was changed on the command line; BindBool writes the
  // answer into Enabled.
  errors::Error AskEnabled() {
    return Ctx->prompts.Ask({{.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
                              .Label = std::string(messages::PROMPT_CMW_ENABLE),
                              .Skip = Flags->Changed(kEnable),
                              .PostAnswerHookE = prompt::BindBool(Enabled)}});
  }
  errors::Error AskStartDay() {
    // A disabled window needs no day or time, so the question is not asked and no error is
    // returned.
    if (!Enabled) return {};
    // The choices are common::Weekdays; a day already given by flag skips the question.
    return Ctx->prompts.Ask({{.Prompt = prompt::NewSimpleSelect({common::Weekdays.begin(), common::Weekdays.end()}),
                              .Label = std::string(messages::PROMPT_CMW_START_DAY),
                              .Skip = !StartDay.empty(),
                              .PostAnswerHookE = prompt::BindStr(StartDay)}});
  }
  errors::Error AskStartTime() {
    // The same rule as AskStartDay: nothing is asked for a disabled window.
    if (!Enabled) return {};
    // The typed answer must pass Validate24HourTimeFormat before BindStr stores it; a --start-time
    // value skips the question.
    return Ctx->prompts.Ask(
        {{.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::Validate24HourTimeFormat)}),
          .Label = std::string(messages::PROMPT_CMW_START_TIME),
          .Skip = !StartTime.empty(),
          .PostAnswerHookE = prompt::BindStr(StartTime)}});
  }
};

// Shared between the command's flag bindings and RunE, so config's fields are the flag targets.
struct setOption {
  std::shared_ptr<common::Finder> finder;
  promptCMWConfig config;
};

// The order is fixed: check the flag day, fetch the cluster, ask the missing answers, parse the
// day again, then confirm and patch.
errors::Error runSet(setOption& o, cli::Command& cmd, context::Context& ctx) {
  *ctx.Out << messages::SETTING_CMW_INFORMATION << "\n";
  auto& c = o.config;
  // These pointers must be set before the Ask calls below, which dereference them.
  c.Flags = &cmd.Flags();
  c.Ctx = &ctx;
  // A day named on the command line is checked before anything is looked up or asked; no day is
  // Sunday (0).
  double day = 0;
  if (auto err = common::ParseStartDay(c.StartDay, 0.0, day)) return err;

  apiv3::ClusterDetail cluster;
  // Fails when the finder finds no editable cluster, so nothing is asked about a cluster that
  // cannot be patched.
  if (auto err = common::FetchEditable(*o.finder, cluster)) return err;
  // Outside interactive mode the flags alone make the window, and a missing day or time stays
  // empty.
  if (ctx.prompts.InteractiveModeEnabled()) {
    if (auto err = c.AskEnabled()) return err;
    if (auto err = c.AskStartDay()) return err;
    if (auto err = c.AskStartTime()) return err;
  }
  // Parsed again because AskStartDay may have filled StartDay only now; with no day at all, day
  // stays at the 0.0 default.
  if (auto err = common::ParseStartDay(c.StartDay, 0.0, day)) return err;

  apiv3::PatchCluster body;
  // The patch carries only the window; a disabled window is still sent, with IsEnabled false and
  // whatever day and time were given.
  body.MaintenanceWindow = std::make_shared<apiv3::MaintenanceWindow>(
      apiv3::MaintenanceWindow{.IsEnabled = c.Enabled, .StartDay = day, .StartTime = c.StartTime});
  // The patch goes to the fetched cluster's id, after the confirm and cancel messages given here.
  return common::ConfirmAndPatch(ctx, cmd.ErrOrStderr(),
                                 {.confirm = messages::CONFIRM_SET_MAINT_WIN,
                                  .canceled = messages::ABORT_SET_MAINT_WIN,
                                  .started = messages::STARTED_SET_MAINT_WIN},
                                 body, cluster.ClusterId);
}

}  // namespace

std::unique_ptr<cli::Command> SetMaintenanceWindowCmd(context::Context& ctx, const std::string& group) {
  // Held by shared_ptr so the flag targets and finder outlive this function; the RunE closure
  // keeps a copy.
  auto o = std::make_shared<setOption>();
  o->finder = common::NewFinder(ctx, common::prompt_get_cluster::ClusterTypesOf(group));
  auto cmd = std::make_unique<cli::Command>("set-maintenance-window", "Schedule a maintenance window");
  cmd->Long =
      "Configure custom maintenance window for a cluster.\n"
      "Set a custom maintenance window, user can schedule and plan on desired time.";
  cmd->Example = fmt::Sprintf(
      "%[1]v %s set-maintenance-window\n%[1]v %s set-maintenance-window --id p-bgjfmeim7 --enable=false\n"
      "%[1]v %s set-maintenance-window --id p-bgjfmeim7 --enable=true --start-time 13:00 --start-day monday\n",
      definitions::ModuleName, group, group, group);
  // No positional arguments: "--enable false" must not pass as an enabled window.
  cmd->Args = cli::NoArgs();
  // Flags are listed in the order they are declared below rather than sorted.
  cmd->Flags().SortFlags = false;
  common::BindSourceClusterFlags(*cmd, *o->finder);
  cmd->Flags().BoolVar(&o->config.Enabled, std::string(kEnable), "E", false,
                       "Set true to enable custom maintenance window");
  cmd->Flags().StringVar(&o->config.StartTime, "start-time", "T", "",
                         "Set a start time in 24 hour format in UTC (e.g. 15:00) of day to initiate");
  cmd->Flags().StringVar(&o->config.StartDay, "start-day", "D", "",
                         "Select desired day (e.g. monday) from a week for maintenance activities");
  // Both checks run before RunE: the cluster lookup flags and the presence of --enable.
  cmd->PreRunE = cmdutil::CombineRunFuncE(
      {common::CheckGetClusterFlag(ctx), cmdutil::PrecheckRequiredFlag(ctx, {std::string(kEnable)})});
  ctx.UseFlags(*cmd,
               {context::ApplyFlag::Credential, context::ApplyFlag::ConfirmPrompt, context::ApplyFlag::FlagProject});
  // ctx is captured by reference, so the context must outlive the command.
  cmd->RunE = [o, &ctx](cli::Command& self, const cli::Args&) { return runSet(*o, self, ctx); };
  return cmd;
}

}  // namespace skyherd::cmd::cluster
