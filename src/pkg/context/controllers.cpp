// The credential and project controllers of the command context.
#include "apiv3/identity_api.hpp"
#include "apiv3/projects_api.hpp"
#include "definitions/definitions.hpp"
#include "messages/messages.hpp"
#include "pkg/config/config.hpp"
#include "pkg/context/context.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::context {
namespace {

errors::Error noFactory() { return errors::New("no API client factory is set"); }

// The default project's id: "prj" and the organization id without its "org" prefix.
std::string defaultProjectId(const User& user) {
  // A null user or a missing organization gives just "prj". The prefix is removed only at the
  // start: "org123" gives "prj123", "abc" gives "prjabc".
  std::string org = user && user->OrganizationId ? *user->OrganizationId : "";
  if (org.rfind("org", 0) == 0) org.erase(0, 3);
  return "prj" + org;
}

}  // namespace

errors::Error Context::CheckCredential(cli::Command& cmd) {
  // StdCtx carries the name of the access-key variable; only a non-empty value skips the
  // stored-credential check, an empty one falls through.
  if (const value::Value* var = StdCtx.Get(CtxAccessKeyEnv); var && var->isString()) {
    if (!Getenv(var->asString().c_str()).empty()) return {};
  }
  std::vector<std::string> names;
  if (auto err = credentials.names(names)) return err;
  if (names.empty()) return errors::New(fmt::Sprintf("%v", messages::ERROR_NO_CRED));
  // A --credential value wins over the context_credential setting.
  std::string name = credName_.empty() ? settings.GetContextCredential() : credName_;
  if (name.empty()) {
    return fmt::Errorf(
        "please pass '--credential <cred>' or use '%v config set %v <cred> to set a default "
        "credential when call %v",
        definitions::ModuleName, config::KeyContextCredential, cmd.Name());
  }
  bool exists = false;
  // The name must match exactly; with "a" stored, "A" is not found.
  if (auto err = credentials.exists(name, exists)) return err;
  if (!exists) return fmt::Errorf("the credential %s not found", fmt::Printable(name));
  std::map<std::string, credential::Credential> all;
  if (auto err = credentials.all(all)) return err;
  current_ = all[name];
  return {};
}

std::shared_ptr<apiv3::APIClient> Context::ClientV3() {
  // Without a checked credential, the context credential is loaded; a store error or an unknown
  // name leaves an empty credential to build from.
  if (current_.Name.empty()) {
    std::map<std::string, credential::Credential> all;
    auto it = credentials.all(all) ? all.end() : all.find(settings.GetContextCredential());
    current_ = it == all.end() ? credential::Credential{} : it->second;
  }
  // The client is built once; a later SetCredential does not rebuild it, and with no factory the
  // result is null.
  if (!client_ && clientV3) client_ = clientV3(current_);
  return client_;
}

errors::Error Context::CurrentUser(User& out) {
  if (!user_) {
    auto client = ClientV3();
    if (!client) return noFactory();
    auto res = client->UsersApi->GetUserInfo(Ctx());
    if (res.err) return res.err;
    // An answer without data is stored as an empty record, so the service is not asked again; an
    // error is not cached.
    user_ = res.value.Data ? res.value.Data : std::make_shared<const apiv3::UserInfo>();
  }
  out = user_;
  return {};
}

apiv3::RequestContext Context::Ctx(std::optional<apiv3::CtxValueKey> key) const {
  auto project = CurrentProject();
  // The project is found by name in the fetched list, so before FetchProjects, or for an unknown
  // name, StdCtx comes back unchanged.
  if (!project) return StdCtx;
  return StdCtx.WithValue(key.value_or(apiv3::CtxProjectID), project->ProjectId);
}

errors::Error Context::FetchProjects() {
  // An empty list is taken as not fetched, so an answer with no projects leads to a new request on
  // the next call.
  if (!projects_.empty()) return {};
  auto client = ClientV3();
  if (!client) return noFactory();
  // StdCtx is used without a project id, since no project has been checked yet.
  auto res = client->ProjectsApi->GetProjects(StdCtx, nullptr);
  if (res.err) return res.err;
  if (res.value.Data)
    for (const auto& p : *res.value.Data) projects_.push_back({p.ProjectId, p.ProjectName});
  return {};
}

errors::Error Context::Check(cli::Command&, const cli::Args&) {
  if (projectName_.empty()) {
    User user;
    if (auto err = CurrentUser(user)) return err;
    // With organization "org123" the id "prj123" is looked up; "orgzzz" gives "prjzzz", which is
    // not in the list, hence the error.
    auto project = FindProjectByID(defaultProjectId(user));
    if (!project) {
      return fmt::Errorf(
          "please pass '--project <project>' or use '%v config set %v <cred>' to set a default "
          "project",
          definitions::ModuleName, config::KeyContextProject);
    }
    projectName_ = project->ProjectName;
  }
  // The name match is exact and case-sensitive.
  if (FindProjectByName(projectName_)) return {};
  std::vector<std::string> quoted;
  for (const auto& name : ProjectNames()) quoted.push_back(fmt::Sprintf("\"%s\"", fmt::Printable(name)));
  // Each listed name is quoted, so for "C\"" the error lists ["A" "B"].
  return fmt::Errorf("%q not in project list %v", projectName_, quoted);
}

std::optional<Project> Context::FindProjectByID(std::string_view id) const {
  // The first project with that id wins; the comparison is exact, so "PRJABC" does not find
  // "prjabc".
  for (const auto& p : projects_)
    if (p.ProjectId == id) return p;
  return std::nullopt;
}

std::optional<Project> Context::FindProjectByName(std::string_view name) const {
  for (const auto& p : projects_)
    if (p.ProjectName == name) return p;
  return std::nullopt;
}

std::vector<std::string> Context::ProjectNames() const {
  std::vector<std::string> names;
  for (const auto& p : projects_) names.push_back(p.ProjectName);
  return names;
}

OptionFunc WithAPIV3Client(ClientV3Factory factory) {
  return [factory = std::move(factory)](Context& c) { c.clientV3 = factory; };
}

}  // namespace skyherd::context
