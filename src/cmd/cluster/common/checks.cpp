/*
 * Builds the two pre-run flag checks out of cmdutil combinators, naming each flag by its long
 * name. CheckGetClusterFlag clears an empty --id on every run before its check runs, so an empty
 * --id counts as missing. The maintenance-window check is built once on first use and then reused.
 * Each check is wrapped by WarpFlagErr.
 */
#include "cmd/cluster/common/checks.hpp"

#include "cmd/cluster/common/options.hpp"
#include "pkg/cmdutil/cmdutil.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

std::string name(const Flag& f) { return std::string(f.Long); }

// The check has two parts. First, --id excludes the name, provider and region group. Second, the
// required-flag check runs only when --id is unchanged and at least one of the other three is
// unchanged. For example, --name db1 alone, outside interactive mode, reports id, provider and
// region as required.
cmdutil::RunFuncE buildGetClusterCheck(const context::Context& ctx) {
  const std::string id = name(FlagConsts.ID), clusterName = name(FlagConsts.Name), provider = name(FlagConsts.Provider),
                    region = name(FlagConsts.Region);
  return cmdutil::WarpFlagErr(cmdutil::CombineRunFuncE({
      cmdutil::PrcheckMutuallyExclusive(ctx, {id}, {clusterName, provider, region}),
      cmdutil::RunFuncEWithCondition(
          cmdutil::AllMustMeet(
              {cmdutil::HasUnchangedFlags({id}), cmdutil::HasUnchangedFlags({clusterName, provider, region})}),
          cmdutil::PrecheckRequiredFlag(ctx, {id, clusterName, provider, region})),
  }));
}

constexpr const char* kMaintenanceWindowRule =
    "At least one of these conditions must be met to update maintenance window:\n"
    "1. Only maintenance-window flag is set and is set to false\n"
    "2. Maintenance-window flag is set to true, maintenance-window-start-day and maintenance-window-start-time "
    "flags are set";

cmdutil::RunFuncE buildMaintenanceWindowCheck() {
  const std::string m = name(FlagConsts.CustomMaintenanceWindow), d = name(FlagConsts.CustomMaintenanceWindowStartDay),
                    t = name(FlagConsts.CustomMaintenanceWindowStartTime);
  // The rule error is returned when this condition holds. Together with the rule text, it rejects
  // every mix of the three flags except the two allowed forms and no flags at all. The cases in
  // checks_test trace this, for example day and time given without --maintenance-window.
  auto condition = cmdutil::AllMustMeet({
      cmdutil::AllMustMeetFalse({cmdutil::HasUnchangedFlags({m, d, t}), cmdutil::FlagIsBool(m, false)}),
      cmdutil::HasChangedFlags({m, d, t}),
      cmdutil::AllMustMeetFalse({cmdutil::HasUnchangedFlags({m}), cmdutil::HasChangedFlags({d}),
                                 cmdutil::HasChangedFlags({t}), cmdutil::FlagIsBool(m, true)}),
  });
  return cmdutil::WarpFlagErr(
      cmdutil::CombineRunFuncE({cmdutil::RunFuncEWithConditionWithError(condition, kMaintenanceWindowRule, nullptr)}));
}

}  // namespace

// A flag that is absent, or set to non-empty text, is left as it is. Only an --id given as empty
// text loses its changed mark.
void ForgetEmptyID(cli::Command& cmd) {
  cli::Flag* id = cmd.Flags().Lookup(FlagConsts.ID.Long);
  if (id && id->Changed && id->value->String().empty()) id->Changed = false;
}

cli::RunFuncE CheckGetClusterFlag(const context::Context& ctx) {
  return [check = buildGetClusterCheck(ctx)](cli::Command& cmd, const cli::Args& args) {
    ForgetEmptyID(cmd);
    return check(cmd, args);
  };
}

errors::Error CheckMaintenanceWindowFlags(cli::Command& cmd, const cli::Args& args) {
  // A function-local static is built once, on the first call.
  static const cmdutil::RunFuncE check = buildMaintenanceWindowCheck();
  return check(cmd, args);
}

}  // namespace skyherd::cmd::cluster::common
