#pragma once
// Test fixture for running one command group in-process: a bare root with the group, a command
// context whose API client answers from a table of routes through a fake transport, an
// in-memory settings store, a stored credential "test", and prompts and confirmations that
// read plain lines from `in`.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apiv3/configuration.hpp"
#include "pkg/config/config.hpp"
#include "pkg/context/context.hpp"
#include "pkg/prompt/prompt.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::testing {

class CommandTest : public ::testing::Test {
 protected:
  // A request as the service saw it: method, path below the base path, query and body.
  struct Sent {
    std::string method, path, query, body;
  };

  void SetUp() override {
    savedStore_ = config::Store();
    config::Store().set = [this](std::string_view key, std::string_view value) {
      if (!setError) props[std::string(key)] = std::string(value);
      return setError;
    };
    config::Store().get = [this](std::string_view key, std::string& out) {
      auto it = props.find(std::string(key));
      out = it == props.end() ? "" : it->second;
      return errors::Error();
    };
    config::Store().list = [this](std::map<std::string, std::string>& out) {
      out = props;
      return errors::Error();
    };
    console_ = prompt::SetConsole(term::Console{&in, &out, false, -1});
    interactive_ = prompt::SetInteractiveModeFunc(nullptr);
  }
  void TearDown() override {
    config::Store() = savedStore_;
    config::FlagInteractive().Changed = false;
    prompt::SetConsole(console_);
    prompt::SetInteractiveModeFunc(interactive_);
  }

  // Builds the context and a root holding the group that `makeGroup` returns, with empty
  // streams; sent() then starts afresh. Settings that flag defaults read (output_mode,
  // context_project) must be in `props` before.
  template <class MakeGroup>
  void build(MakeGroup makeGroup) {
    out.str("");
    err.str("");
    config::FlagInteractive().Changed = false;
    firstRequest_ = transport->requests().size();
    ctx = context::NewContext({context::WithStreams({&in, &out, &err, false, false}),
                               context::WithAPIV3Client([this](const credential::Credential&) { return client; })});
    ctx->credentials = {
        .names =
            [](std::vector<std::string>& names) {
              names = {"test"};
              return errors::Error();
            },
        .exists =
            [](std::string_view name, bool& found) {
              found = name == "test";
              return errors::Error();
            },
        .all =
            [](std::map<std::string, credential::Credential>& all) {
              all.clear();
              all["test"].Name = "test";
              return errors::Error();
            },
    };
    root = std::make_unique<cli::Command>("skyherd", "root");
    root->SetOut(out);
    root->SetErr(err);
    root->AddCommand(makeGroup(*ctx));
  }

  errors::Error run(const std::vector<std::string>& args) { return root->ExecuteC(args).err; }
  void feed(std::string lines) {
    in.str(std::move(lines));
    in.clear();
  }
  // The answer to `method` on `path` (below the base path, without query): a JSON body.
  void on(const std::string& method, const std::string& path, std::string body, int status = 200) {
    routes[method + " " + path] = {status, std::move(body)};
  }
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
  // The requests since build() other than reads (GET).
  std::vector<Sent> changes() const {
    std::vector<Sent> list;
    for (auto& s : sent())
      if (s.method != "GET") list.push_back(s);
    return list;
  }

  static constexpr const char* kBase = "https://svc.test/api/v3";
  std::map<std::string, std::string> props{{"context_credential", "test"}, {"interactive_mode", "off"}};
  errors::Error setError;  // what writing a setting returns
  std::map<std::string, std::pair<int, std::string>> routes;
  std::shared_ptr<FakeTransport> transport =
      std::make_shared<FakeTransport>([this](const http::Request& req, http::Response& resp) {
        std::string path = req.url.substr(std::string(kBase).size());
        path = path.substr(0, path.find('?'));
        auto it = routes.find(req.method + " " + path);
        if (it == routes.end()) return errors::New("connection refused");
        resp.status = it->second.first;
        resp.headers.Set("Content-Type", "application/json");
        resp.body = it->second.second;
        return errors::Error();
      });
  std::shared_ptr<apiv3::APIClient> client = [this] {
    auto cfg = apiv3::NewConfiguration();
    cfg->BasePath = kBase;
    cfg->HTTPClient = std::make_shared<http::Client>(transport);
    return apiv3::NewAPIClient(cfg);
  }();
  std::unique_ptr<context::Context> ctx;
  std::unique_ptr<cli::Command> root;
  std::istringstream in;
  std::ostringstream out, err;

 private:
  config::StoreAccess savedStore_;
  term::Console console_;
  prompt::InteractiveModeFunc interactive_;
  size_t firstRequest_ = 0;
};

}  // namespace skyherd::testing
