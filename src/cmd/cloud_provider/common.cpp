#include "cmd/cloud_provider/common.hpp"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "cmd/cluster/common/options.hpp"
#include "core/appdir.hpp"
#include "messages/messages.hpp"
#include "pkg/prompt/prompt.hpp"
#include "pkg/upgrade/replace.hpp"
#include "platform/fmt/fmt.hpp"

extern char** environ;

namespace skyherd::cmd::cloud_provider {

errors::Error ValidateProject(const Projects& projects, const std::string& name) {
  if (name.empty()) return errors::New("project is required");
  for (const auto& p : projects)
    if (p.ProjectName == name) return {};
  return fmt::Errorf("not found the project %q", name);
}

apiv3::RequestContext WithProjectID(const Projects& projects, const apiv3::RequestContext& ctx,
                                    const std::string& name) {
  auto it = std::find_if(projects.begin(), projects.end(), [&](const auto& p) { return p.ProjectName == name; });
  return ctx.WithValue(apiv3::CtxProjectID, it == projects.end() ? std::string() : it->ProjectId);
}

errors::Error IsConnected(context::Context& ctx, const apiv3::CloudProvider& provider, bool& connected) {
  connected = false;
  auto res = ctx.ClientV3()->CloudProvidersApi->GetCloudProviders(ctx.Ctx(), nullptr);
  if (res.err) return res.err;
  for (const auto& p : res.value.Data.value_or(std::vector<apiv3::CloudProvider>{}))
    if (p.CloudProviderId == provider.CloudProviderId && p.Connected.value_or(false)) connected = true;
  return {};
}

void LabelProviders(std::vector<apiv3::CloudProvider>& providers) {
  for (auto& p : providers) {
    if (p.CloudProviderId == "All") continue;
    const auto& hosted_ids = cluster::common::HskyProviders;
    bool hosted = std::find(hosted_ids.begin(), hosted_ids.end(), p.CloudProviderId) != hosted_ids.end();
    p.CloudProviderName += hosted ? " (Skyherd)" : " (Your Cloud Account)";
  }
}

// ---- cloud scripts ----------------------------------------------------------------------------

ScriptRepository PublishedScripts() {
  return {"https://scripts.skyherd.example/cloud-utilities", PublishedScriptDigests()};
}

namespace {

// A branch name that can only name a branch: segments of letters, digits, '.', '_' and '-'
// separated by '/', none empty, "." or "..", and none starting with '-'. Anything else could
// change which address is fetched.
bool isBranchName(std::string_view branch) {
  std::size_t start = 0;
  while (start <= branch.size()) {
    std::size_t end = branch.find('/', start);
    if (end == std::string_view::npos) end = branch.size();
    std::string_view seg = branch.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == ".." || seg.front() == '-') return false;
    for (unsigned char c : seg)
      if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

errors::Error DownloadScriptFromRemote(const http::Client& client, const ScriptRepository& repo,
                                       std::string_view provider, std::string_view name, std::string& script) {
  std::string branch = core::ProcessEnv("SKHD_CLOUD_UTILITIES_BRANCH");
  if (branch.empty()) branch = "main";
  if (!isBranchName(branch)) return fmt::Errorf("invalid SKHD_CLOUD_UTILITIES_BRANCH %q", branch);
  http::Request req;
  req.url = fmt::Sprintf("%v/%v/%v/%v", repo.BaseURL, branch, provider, name);
  http::Response resp;
  if (auto err = client.Do(req, resp)) return err;
  if (resp.status == 404) return errors::New(resp.body);
  auto digest = repo.Digests.find(fmt::Sprintf("%v/%v", provider, name));
  if (digest == repo.Digests.end() || upgrade::Sha256Hex(resp.body) != digest->second)
    return fmt::Errorf("the downloaded script %q for %q does not match its published digest", name, provider);
  script = std::move(resp.body);
  return {};
}

namespace {

// Writes the whole text into the socket; a reader that has gone away ends the writing quietly.
void feed(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

errors::Error RunScript(std::string_view script, const std::vector<std::string>& args, int& status) {
  status = 0;
  // A socket rather than a pipe, so that a shell that stops reading early cannot raise SIGPIPE.
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return fmt::Errorf("cannot start bash: %v", std::strerror(errno));
  std::vector<std::string> argv{"bash", "-s", "--"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, "bash", &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return fmt::Errorf("cannot start bash: %v", std::strerror(rc));
  }
  feed(fds[0], script);
  ::close(fds[0]);
  int ws = 0;
  while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(ws)) {
    status = 128 + WTERMSIG(ws);
    return fmt::Errorf("signal: %v", strsignal(WTERMSIG(ws)));
  }
  status = WEXITSTATUS(ws);
  if (status != 0) return fmt::Errorf("exit status %d", status);
  return {};
}

// ---- provider, region and volume-type questions -------------------------------------------------

namespace {

// Asks one single choice over the items that `fetch` gives, shown by one field, straight away
// (not through the interactive-mode gate), and hands back the chosen item.
template <class T>
errors::Error askChoice(const term::Console& console, std::string_view label, std::string field,
                        std::function<errors::Error(std::vector<T>&)> fetch, T& chosen) {
  auto widget = std::make_shared<prompt::SelectPrompter>();
  widget->MainDisplayField = std::move(field);
  widget->ItemsFunc = [&fetch](prompt::ItemList& out) {
    std::vector<T> items;
    if (auto err = fetch(items)) return err;
    out = std::move(items);
    return errors::Error();
  };
  widget->SetLabel(std::string(label));
  if (auto err = widget->Init()) return err;
  prompt::Answer answer;
  if (auto err = widget->Prompt(console, answer)) return err;
  chosen = std::any_cast<T>(answer);
  return {};
}

// The `data` list of a listing answer, or the call's error.
template <class R, class E>
errors::Error dataOf(apiv3::Result<R> res, std::vector<E>& items) {
  if (res.err) return res.err;
  items = res.value.Data.value_or(std::vector<E>{});
  return {};
}

}  // namespace

errors::Error PromptProvider::getProvider() {
  if (!Provider.empty()) return {};
  apiv3::CloudProvider chosen;
  auto err = askChoice<apiv3::CloudProvider>(
      Ctx.prompts.console, messages::PROMPT_PROVIDER, "CloudProviderName",
      [this](std::vector<apiv3::CloudProvider>& items) {
        if (auto e = dataOf(ProviderApi->GetCloudProviders(Ctx.Ctx(), nullptr), items)) return e;
        if (items.empty()) return errors::New("None of providers");
        LabelProviders(items);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  Provider = chosen.CloudProviderId;
  return {};
}

errors::Error PromptProvider::GetRegion() {
  if (auto err = getProvider()) return err;
  if (!Region.empty()) return {};
  apiv3::CloudProviderRegion chosen;
  auto err = askChoice<apiv3::CloudProviderRegion>(
      Ctx.prompts.console, messages::PROMPT_REGION, "RegionName",
      [this](std::vector<apiv3::CloudProviderRegion>& items) {
        if (auto e = dataOf(ProviderApi->GetCloudProviderRegions(Ctx.Ctx(), Provider, nullptr), items)) return e;
        if (items.empty()) return fmt::Errorf("The provider %q is invalid", Provider);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  Region = chosen.RegionId;
  return {};
}

errors::Error PromptProvider::GetVolumeType() {
  if (auto err = GetRegion()) return err;
  if (!VolumeType.empty()) return {};
  apiv3::CloudProviderRegionVolumeType chosen;
  auto err = askChoice<apiv3::CloudProviderRegionVolumeType>(
      Ctx.prompts.console, messages::PROMPT_VOLUME_TYPE, "VolumeTypeName",
      [this](std::vector<apiv3::CloudProviderRegionVolumeType>& items) {
        auto res = ProviderApi->GetCloudProviderRegionVolumeTypes(Ctx.Ctx(), Provider, Region, nullptr);
        if (auto e = dataOf(std::move(res), items)) return e;
        if (items.empty()) return fmt::Errorf("The provider %q or region %q is invalid", Provider, Region);
        return errors::Error();
      },
      chosen);
  if (err) return err;
  VolumeType = chosen.VolumeTypeId;
  return {};
}

}  // namespace skyherd::cmd::cloud_provider
