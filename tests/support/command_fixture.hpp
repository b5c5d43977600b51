#pragma once
// The one fixture of in-process command tests: a command context whose API client answers from
// a table of routes (tests/support/routes.hpp) through a fake transport, an in-memory settings
// store, an in-memory credential store holding "test" (`stored`), a debug log kept in `logged`,
// and a console and confirmations that read plain lines from `in`. Every outside dependency lives in the context, so
// nothing is restored afterwards; at the end of each test a stubbed route that was never called fails it (unless marked
// optional).
//
//   class TagCommands : public testing::CommandTest {};
//   TEST_F(TagCommands, CreateSendsTheBody) {
//     on("POST", "/tags", R"({"data":{"tagId":"t-9"}})");
//     build(TagsCmd);
//     ASSERT_FALSE(run({"tag", "create", "--name", "n", "--yes"}));
//     EXPECT_EQ(changes()[0].body, "{\"color\":\"\",\"tagName\":\"n\"}\n");
//   }
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apiv3/configuration.hpp"
#include "core/digest.hpp"
#include "core/testing.hpp"
#include "fake/fake_service.hpp"
#include "pkg/config/config.hpp"
#include "pkg/context/context.hpp"
#include "support/fake_transport.hpp"
#include "support/routes.hpp"

namespace skyherd::testing {

class CommandTest : public ::testing::Test {
 protected:
  // A request as the service saw it: method, path below the base path, query and body.
  struct Sent {
    std::string method, path, query, body;
  };

  void SetUp() override { ctx = newContext(); }
  // A test that has failed already is not told about its unused routes as well.
  void TearDown() override {
    if (!HasFatalFailure()) routes.verify();
  }

  // A context over the fixture's streams, settings, credential store and API client, with the
  // credential "test" current. Settings that flag defaults read (output_mode, context_project)
  // must be in `props` before.
  std::unique_ptr<context::Context> newContext() {
    auto c = context::NewContext({
        context::WithStreams({&in, &out, &err, false, false}),
        context::WithAPIV3Client([this](const credential::Credential&) { return client; }),
        context::WithSettingsStore(settingsStore()),
    });
    c->credentials = {
        .names =
            [this](std::vector<std::string>& names) {
              names.clear();
              for (const auto& [name, cred] : stored) names.push_back(name);
              return storeError;
            },
        .exists =
            [this](std::string_view name, bool& found) {
              found = stored.count(std::string(name)) > 0;
              return storeError;
            },
        .all =
            [this](std::map<std::string, credential::Credential>& all) {
              all = stored;
              return storeError;
            },
        .set =
            [this](const credential::Credential& cred) {
              if (!storeError) stored[cred.Name] = cred;
              return storeError;
            },
        .remove =
            [this](std::string_view name) {
              if (!storeError) stored.erase(std::string(name));
              return storeError;
            },
        .forgetLegacyContext =
            [this](std::string_view name) {
              legacyForgotten.emplace_back(name);
              return errors::Error();
            },
        .checkFile = [] { return errors::Error(); },
    };
    c->Log = [this](std::string_view line) { logged.emplace_back(line); };
    c->SetCredential(credential::Credential{.Name = "test"});
    c->scripts = [this] { return scripts; };
    return c;
  }

  // Builds a fresh context and a root holding the group that `makeGroup` returns, with empty
  // streams; sent() then starts afresh.
  template <class MakeGroup>
  void build(MakeGroup makeGroup) {
    out.str("");
    err.str("");
    firstRequest_ = transport->requests().size();
    ctx = newContext();
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    root->AddCommand(makeGroup(*ctx));
  }

  errors::Error run(const std::vector<std::string>& args) { return root->ExecuteC(args).err; }
  // The lines the console and the confirmations read next.
  void feed(std::string lines) {
    in.str(std::move(lines));
    in.clear();
  }
  // Interactive mode through the interactive_mode setting.
  void setInteractive(bool on) { props["interactive_mode"] = on ? "on" : "off"; }

  // The answer to `method` on `path` (below the base path; with a query it answers only that
  // query): a JSON body. Mark it .optional() when the test does not mind it never being called.
  Routes::Route& on(const std::string& method, const std::string& path, std::string body, int status = 200) {
    return routes.on(method, path, std::move(body), status);
  }
  void off(const std::string& method, const std::string& path) { routes.off(method, path); }

  // The requests since build().
  std::vector<Sent> sent() const {
    std::vector<Sent> list;
    auto requests = transport->requests();
    for (size_t i = firstRequest_; i < requests.size(); ++i) {
      const auto& r = requests[i];
      std::string rest = r.url.substr(std::string(kBase).size());
      auto q = rest.find('?');
      list.push_back(
          {r.method, rest.substr(0, q), q == std::string::npos ? "" : rest.substr(q + 1), r.body.value_or("")});
    }
    return list;
  }
  // The requests since build() other than reads (GET).
  std::vector<Sent> changes() const {
    std::vector<Sent> list;
    for (auto& s : sent())
      if (s.method != "GET") list.push_back(s);
    return list;
  }
  // How many requests went to <base><path> (with its query, if any), over the whole test.
  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : transport->requests()) n += r.url == kBase + path;
    return n;
  }
  // The rows of a rendered table (title and heading rows included), each as its trimmed cells;
  // a cell that spans lines (a multi-line text) comes back as one row per line.
  static std::vector<std::vector<std::string>> tableRows(const std::string& text) {
    static const std::string bar = "\u2502";
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(bar, 0) != 0) continue;
      std::vector<std::string> cells;
      for (size_t at = bar.size(), end; (end = line.find(bar, at)) != std::string::npos; at = end + bar.size()) {
        std::string cell = line.substr(at, end - at);
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        cells.push_back(cell);
      }
      rows.push_back(cells);
    }
    return rows;
  }

  // ---- cloud scripts
  // Serves the cloud scripts from a repository on the fake HTTPS service and runs the rest of the
  // test in a temporary working directory (`dir`); the previous one comes back with the fixture.
  void useScriptRepository() {
    fake::TrustTestCA();
    repo = std::make_unique<fake::Service>();
    scripts = {repo->BaseURL() + "/utilities", {}};
    work.emplace();
    cwd_.emplace();
    std::filesystem::current_path(work->path());
    dir = std::filesystem::current_path().string();
  }
  // Serves `provider`/`name` on the main branch: a script that writes its arguments, one a line,
  // to "<name>.args" in the working directory, runs `extra` and ends with `status`.
  std::string serveScript(const std::string& provider, const std::string& name, int status = 0,
                          const std::string& extra = "") {
    std::string body =
        "printf '%s\\n' \"$@\" > '" + dir + "/" + name + ".args'\n" + extra + "exit " + std::to_string(status) + "\n";
    repo->On("GET", "/utilities/main/" + provider + "/" + name, fake::Text(200, "text/plain", body));
    scripts.Digests[provider + "/" + name] = core::Sha256Hex(body);
    return body;
  }
  // The arguments a served script was run with, one per line; empty when it did not run.
  std::string ranWith(const std::string& name) const { return fileText(name + ".args"); }
  std::string fileText(const std::string& name) const { return core::testing::readFile(dir + "/" + name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
  size_t fetches() const { return repo->Requests().size(); }
  static std::string lines(std::initializer_list<std::string> words) {
    std::string text;
    for (const auto& w : words) text += w + "\n";
    return text;
  }

  static constexpr const char* kBase = "https://svc.test/api/v3";
  // The settings store: key to text.
  std::map<std::string, std::string> props{{"context_credential", "test"}, {"interactive_mode", "off"}};
  errors::Error setError;  // what writing a setting returns
  // The credential store: name to record, and what every operation on it returns.
  std::map<std::string, credential::Credential> stored{{"test", credential::Credential{.Name = "test"}}};
  errors::Error storeError;
  std::vector<std::string> legacyForgotten;  // the names the legacy context entry was checked for
  std::vector<std::string> logged;           // the debug log's lines
  Routes routes{kBase};
  std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>(
      [this](const http::Request& req, http::Response& resp) { return routes.answer(req, resp); });
  std::shared_ptr<apiv3::APIClient> client = [this] {
    auto cfg = apiv3::NewConfiguration();
    cfg->BasePath = kBase;
    cfg->HTTPClient = std::make_shared<http::Client>(transport);
    return apiv3::NewAPIClient(cfg);
  }();
  // The request context of a call for the project "prj_1".
  apiv3::RequestContext reqCtx = apiv3::RequestContext().WithValue(apiv3::CtxProjectID, std::string("prj_1"));
  std::istringstream in;
  std::ostringstream out, err;
  std::unique_ptr<context::Context> ctx;
  std::unique_ptr<cli::Command> root;
  // The script repository the context hands out, its service and the working directory.
  scripts::ScriptRepository scripts;
  std::unique_ptr<fake::Service> repo;
  std::optional<core::testing::TempDir> work;
  std::string dir;

 private:
  // Goes back to the working directory it was made in.
  struct CwdGuard {
    std::filesystem::path saved = std::filesystem::current_path();
    ~CwdGuard() { std::filesystem::current_path(saved); }
  };
  config::StoreAccess settingsStore() {
    return {
        .set =
            [this](std::string_view key, std::string_view value) {
              if (!setError) props[std::string(key)] = std::string(value);
              return setError;
            },
        .get =
            [this](std::string_view key, std::string& value) {
              auto it = props.find(std::string(key));
              value = it == props.end() ? "" : it->second;
              return errors::Error();
            },
        .list =
            [this](std::map<std::string, std::string>& all) {
              all = props;
              return errors::Error();
            },
    };
  }
  size_t firstRequest_ = 0;
  std::optional<CwdGuard> cwd_;  // destroyed before the working directory is removed
};

}  // namespace skyherd::testing
