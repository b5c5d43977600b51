#pragma once
// Test fixture of the shared prompts: an API client whose answers come from a table of URL
// paths, a command context over that client, and prompt widgets that read plain lines.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "apiv3/configuration.hpp"
#include "pkg/context/context.hpp"
#include "pkg/prompt/prompt.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::cmd::common::testing {

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console_ = prompt::SetConsole(term::Console{&in, &out, false, -1});
    interactive_ = prompt::SetInteractiveModeFunc([this] { return interactive; });
    ctx = newContext();
  }
  void TearDown() override {
    prompt::SetConsole(console_);
    prompt::SetInteractiveModeFunc(interactive_);
  }

  // A context with a current credential whose API client is `client`.
  std::unique_ptr<context::Context> newContext() {
    auto c = context::NewContext({context::WithStreams({&in, &out, &out, false, false}),
                                  context::WithAPIV3Client([this](const credential::Credential&) { return client; })});
    c->SetCredential(credential::Credential{.Name = "test"});
    return c;
  }
  void feed(std::string lines) {
    in.str(std::move(lines));
    in.clear();
  }
  // The answer to GET <base>/<path>: a JSON body with status 200, or the given status.
  void answer(const std::string& path, std::string body, int status = 200) {
    answers[path] = {status, std::move(body)};
  }
  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : transport->requests()) n += r.url == kBase + path;
    return n;
  }

  static constexpr const char* kBase = "https://svc.test/api/v3";
  std::map<std::string, std::pair<int, std::string>> answers;
  std::shared_ptr<skyherd::testing::FakeTransport> transport =
      std::make_shared<skyherd::testing::FakeTransport>([this](const http::Request& req, http::Response& resp) {
        auto it = answers.find(req.url.substr(std::string(kBase).size()));
        if (it == answers.end()) return errors::New("connection refused");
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
  apiv3::RequestContext reqCtx = apiv3::RequestContext().WithValue(apiv3::CtxProjectID, std::string("prj_1"));
  std::unique_ptr<context::Context> ctx;
  bool interactive = true;
  std::istringstream in;
  std::ostringstream out;

 private:
  term::Console console_;
  prompt::InteractiveModeFunc interactive_;
};

}  // namespace skyherd::cmd::common::testing
