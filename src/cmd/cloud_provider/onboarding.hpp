#pragma once
// The commands that bring a customer's own cloud account to the service: preflight, setup,
// connect and update, and the pieces of them that are worth checking on their own (the fixed
// pre-flight lists, the script arguments, the passport file, the role ARN).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/models_providers.hpp"
#include "cmd/cloud_provider/common.hpp"
#include "cmd/cloud_provider/passport.hpp"
#include "core/appdir.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmd::cloud_provider {

std::unique_ptr<cli::Command> PreflightCSP(context::Context& ctx);
std::unique_ptr<cli::Command> SetupCSP(context::Context& ctx);
std::unique_ptr<cli::Command> ConnectCSP(context::Context& ctx);
std::unique_ptr<cli::Command> UpdateCSP(context::Context& ctx);

inline constexpr std::string_view kPreflightScript = "skyherd-csp-preflight";
inline constexpr std::string_view kSetupScript = "skyherd-csp-setup";
inline constexpr std::string_view kPassportFile = "skhd-passport.json";

// ---- shared by the commands

// The provider ids of a customer's own account, in their order.
std::vector<std::string> SupportedProviderIDs();
// A provider id of a customer's own account ("aws", "azure", "gcp"), else the error that lists
// them.
errors::Error CheckProvider(std::string_view provider);
// The question for the account of a provider id: the AWS account, the Azure subscription or
// the GCP project id; empty for other ids.
std::string_view AccountIDLabel(std::string_view provider);

// The service's AWS account that the setup script trusts: SKHD_AWS_ACCOUNT when set and not
// empty, else the built-in one.
std::string SkyherdAwsAccount(const core::EnvLookup& env);
// A fetched script and the name it is saved under.
struct SavedScript {
  std::string_view name, text;
};
// Writes fetched scripts to `dir`/<name> through core::ReplaceFilesAtomic: each whole to a
// temporary file beside it, renamed over the old one once all are written, so that no script is
// ever cut off. A new file gets mode 0777 less the umask, an existing one keeps its permission
// bits. A symbolic link, FIFO, device or folder of one of the names is refused before anything
// is created or written, so that no file elsewhere is written and nothing waits for a reader; on
// any failure the old scripts are left as they were.
errors::Error SaveScripts(const std::string& dir, const std::vector<SavedScript>& scripts);
// The working directory.
errors::Error WorkingDir(std::string& dir);
// One argument as the user can paste it into bash and have it back as it is: with controls (what
// fmt::Printable escapes, and tab) in bash's $'...' quoting, \t, \n, \r or \xHH for each of
// their bytes, so that none reaches the terminal raw; else bare when it is not empty and holds
// only letters, digits and "@%+=:,./_-" (unless `Always`), else in single quotes, each single
// quote written '\''.
enum class Quoting { WhenNeeded, Always };
std::string ShellWord(std::string_view arg, Quoting quoting = Quoting::WhenNeeded);
// The arguments as a command line that the user can paste into a shell: each a ShellWord, joined
// by single blanks.
std::string JoinArgs(const std::vector<std::string>& args);

// ---- preflight

// The regions and instance types the service supports for a provider id; empty for others.
std::vector<std::string> AvailableRegions(std::string_view provider);
std::vector<std::string> AvailableInstanceTypes(std::string_view provider);
// Checks the given (non-empty) values against the fixed lists.
errors::Error ValidateCSPData(const std::string& provider, const std::string& region, const std::string& instanceType);
// The providers the pre-flight prompt offers for what is already known.
std::vector<std::string> AvailableProviders(const std::string& region, const std::string& instanceType);

struct PreflightInputs {
  std::string customerID, region, instanceType, clusterArchitecture, endpoint;
  bool activateRegion = false, onboard = false;
};
std::vector<std::string> PreflightArgs(const PreflightInputs& in);

// ---- setup

struct SetupInputs {
  std::string provider{}, customerID{}, regionID{}, instanceType{}, network{}, architecture{};
  std::string projectID{};
  std::string awsAccount{};
  std::int64_t epoch = 0;
  bool increaseQuotas = false;
};
std::vector<std::string> SetupPreflightArgs(const SetupInputs& in);
std::vector<std::string> SetupScriptArgs(const SetupInputs& in);

// ---- update

// An AWS resource name split into its sections; the resource keeps further colons.
struct ARN {
  std::string Partition, Service, Region, AccountID, Resource;
};
errors::Error ParseARN(std::string_view text, ARN& out);
// The setup script's arguments that name the resources of an existing registration.
errors::Error UpdateArgs(std::string_view provider, const value::Value& registration, std::string_view awsAccount,
                         std::int64_t epoch, std::vector<std::string>& args);

}  // namespace skyherd::cmd::cloud_provider
