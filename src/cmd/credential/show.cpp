/*
 * Lists stored credentials as table rows with masked secrets, optionally after refreshing their
 * tokens on parallel threads. EnsureTokensUnexpired starts one thread per name and joins them all.
 * RefreshError guards its map with a mutex so those threads can record failures at the same time,
 * and the same object is returned as the error. runShow refreshes before it reads the store, so
 * the rows carry the new tokens, and MaskSecret hides both the access key and the token in every
 * row.
 */
#include "cmd/credential/show.hpp"

#include <ostream>
#include <thread>

#include "cmd/credential/common.hpp"
#include "cmd/credential/credential.hpp"
#include "messages/messages.hpp"
#include "pkg/apiclient/factory.hpp"
#include "pkg/config/config.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::credential {

// A null error is dropped, so Errs holds only failures; a repeated name keeps the last error given
// for it.
void RefreshError::Append(const std::string& name, const errors::Error& err) {
  if (!err) return;
  std::lock_guard lock(m);
  Errs[name] = err;
}

bool RefreshError::HasError() const {
  std::lock_guard lock(m);
  return !Errs.empty();
}

// Errs is an ordered map, so the lines come out sorted by credential name.
std::string RefreshError::message() const {
  std::lock_guard lock(m);
  std::string text;
  for (const auto& [name, err] : Errs)
    text += fmt::Sprintf("failed to refresh credential %q, got error :%v\n", name, err.message());
  return text;
}

errors::Error EnsureTokensUnexpired(context::Context& ctx, bool refresh, const std::vector<std::string>& names) {
  if (!refresh) return {};
  // Shared because this same object is handed to errors::Error when any refresh fails.
  auto failures = std::make_shared<RefreshError>();
  std::vector<std::thread> tasks;
  for (const auto& name : names)
    tasks.emplace_back([&ctx, &failures, name] { failures->Append(name, ctx.refreshToken(name)); });
  for (auto& t : tasks) t.join();
  if (failures->HasError()) return errors::Error(failures);
  return {};
}

std::string MaskSecret(const std::string& secret) {
  if (secret.empty()) return "";
  // Short secrets give no hint of their length: "abc" and a 12-character key both become "***",
  // while a 20-character key keeps its first 12 characters followed by "***".
  if (secret.size() <= 12) return "***";
  return secret.substr(0, 12) + "***";
}

namespace {

struct showOption {
  std::string name{};
  bool refreshToken = false;
  context::Context& ctx;
};

value::Value row(const skyherd::credential::Credential& cred, bool accessKeyFromEnv,
                 const std::string& contextCredential) {
  auto field = [](std::string name, std::string key, std::string table, std::string v) {
    return value::Field{std::move(name), std::move(key), std::move(table), false, std::move(v)};
  };
  // When the access key comes from the environment, no row is marked as the context credential.
  bool isContext = !accessKeyFromEnv && cred.Name == contextCredential;
  return value::Record{"Credentials",
                       {field("Name", "name", "name", cred.Name),
                        field("AccessType", "accessType", "type",
                              cred.AuthType == skyherd::credential::AuthTypeAccessKey ? "AccessKey" : "ClassicToken"),
                        field("AccessKey", "accessKey", "key", MaskSecret(cred.AccessKey)),
                        field("Organization", "organization", "organization", cred.Organization),
                        field("Address", "address", "address", cred.Address), field("Port", "port", "port", cred.Port),
                        field("AccessToken", "accessToken", "-", MaskSecret(cred.SKHDToken)),
                        field("ContextCredential", "contextCredential", "context", isContext ? "x" : "")}};
}

errors::Error runShow(showOption& o) {
  std::vector<std::string> names{o.name};
  // An empty --name means every stored name, taken from credentials.names.
  if (o.name.empty()) {
    if (auto err = o.ctx.credentials.names(names)) return err;
  }
  if (auto err = EnsureTokensUnexpired(o.ctx, o.refreshToken, names)) return err;
  std::string variable;
  if (const value::Value* v = o.ctx.StdCtx.Get(context::CtxAccessKeyEnv); v && v->isString()) variable = v->asString();
  // True only when the context names an environment variable and that variable is set to something
  // non-empty.
  bool accessKeyFromEnv = !variable.empty() && !o.ctx.Getenv(variable.c_str()).empty();
  const std::string contextCredential = o.ctx.settings.GetContextCredential();
  value::List rows;
  for (const auto& name : names) {
    std::map<std::string, skyherd::credential::Credential> stored;
    // The whole store is read again for each name, and only the entry for that name is used.
    if (auto err = o.ctx.credentials.all(stored)) return err;
    rows.push_back(row(stored[name], accessKeyFromEnv, contextCredential));
  }
  // The note goes to Out and is flushed before the table is printed.
  if (accessKeyFromEnv) *o.ctx.Out << fmt::Sprintf(messages::NOTE_USING_ACCESS_KEY_ENV, variable) << std::flush;
  return o.ctx.Print({.Data = value::Value(std::move(rows)), .Title = "Credentials"});
}

}  // namespace

std::unique_ptr<cli::Command> ShowCredCmd(context::Context& ctx) {
  auto opt = std::make_shared<showOption>(showOption{.ctx = ctx});
  auto cmd = std::make_unique<cli::Command>("show", "Show credentials");
  cmd->Aliases = {"sc"};
  cmd->Long = "Show all credentials or use the --name flag to list a specific credential.";
  cmd->Example =
      fmt::Sprintf("%[1]v credential show\n%[1]v credential show -n <credential_name>", definitions::ModuleName);
  cmd->Args = cli::NoArgs();
  cmd->Flags().StringVar(&opt->name, std::string(FlagConsts.Name.Long), std::string(FlagConsts.Name.Short), "",
                         "credential name");
  cmd->Flags().BoolVar(&opt->refreshToken, "refresh-token", "", false, "refresh access token if expired");
  ctx.UseFlags(*cmd, {context::ApplyFlag::OutputFormat});
  cmd->RunE = [opt](cli::Command&, const cli::Args&) { return runShow(*opt); };
  return cmd;
}

}  // namespace skyherd::cmd::credential
