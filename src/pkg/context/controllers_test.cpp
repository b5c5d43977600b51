/*
 * Tests the credential and project controllers against an in-memory credential store, a fake
 * environment and an API client on a fake transport. The transport answers user-info with the
 * current organization and every other request with projects A (prj123) and B (prjabc). built
 * records each credential the factory receives, and requestsTo counts requests by exact URL.
 * Together they let the tests check that the client, the user and the project list are each made
 * or fetched once. The cases cover the credential choice order, the default project taken from the
 * organization, and API errors passed back as they came.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/testing.hpp"
#include "pkg/config/config.hpp"
#include "pkg/context/context.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::context {
namespace {

using core::testing::TempDir;
using core::testing::writeFile;
using credential::Credential;

http::Response jsonAnswer(std::string body) {
  http::Response r;
  r.status = 200;
  r.headers.Set("Content-Type", "application/json");
  r.body = std::move(body);
  return r;
}

// A context over a temporary settings file, an in-memory credential store, a fake environment
// and an API client factory whose client answers from a fake transport.
class ControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProperties("{}");
    store.SetConfigFile(dir / "nrvl.json");
  }
  // The settings file as the next run finds it (a run reads it once).
  void setProperties(const std::string& json) {
    writeFile(dir / "nrvl.json", R"({"properties": )" + json + "}");
    store.SetConfigFile(dir / "nrvl.json");
  }

  // The access-key variable is named SKHD_ACCESS_KEY through the request context, and the factory
  // reads transport when it builds a client, so a transport replaced before make is the one used.
  std::unique_ptr<Context> make() {
    auto ctx =
        NewContext({WithStreams({&in, &out, &err, false, false}), WithSettingsStore(config::StoreAccessFor(store)),
                    WithContextKeyValue(CtxAccessKeyEnv, std::string("SKHD_ACCESS_KEY")),
                    WithAPIV3Client([this](const Credential& c) {
                      built.push_back(c);
                      auto cfg = apiv3::NewConfiguration();
                      cfg->BasePath = "https://svc.test/api/v3";
                      cfg->HTTPClient = std::make_shared<http::Client>(transport);
                      return apiv3::NewAPIClient(cfg);
                    })});
    // Unknown variables read as empty, like an unset variable.
    ctx->Getenv = [this](const char* name) { return env.count(name) ? env.at(name) : std::string(); };
    // Names come from the std::map in ascending order; set, remove and the other members stay
    // empty, as these tests never call them.
    ctx->credentials = {
        .names =
            [this](std::vector<std::string>& out) {
              for (const auto& [name, c] : stored) out.push_back(name);
              return errors::Error{};
            },
        .exists =
            [this](std::string_view name, bool& out) {
              out = stored.count(std::string(name)) > 0;
              return errors::Error{};
            },
        .all =
            [this](std::map<std::string, Credential>& out) {
              out = stored;
              return errors::Error{};
            },
    };
    return ctx;
  }

  size_t requestsTo(const std::string& path) const {
    size_t n = 0;
    // Counts only exact URLs, so query strings or other hosts are not included.
    for (const auto& r : transport->requests()) n += r.url == "https://svc.test/api/v3" + path;
    return n;
  }

  TempDir dir;
  core::ConfigStore store;
  std::istringstream in;
  std::ostringstream out, err;
  std::map<std::string, std::string> env;
  std::map<std::string, Credential> stored;
  std::vector<Credential> built;
  std::string organization = "org123";
  std::shared_ptr<testing::FakeTransport> transport =
      std::make_shared<testing::FakeTransport>([this](const http::Request& req, http::Response& resp) {
        if (req.url.ends_with("/user-info")) {
          resp = jsonAnswer(R"({"data":{"organizationId":")" + organization + R"("}})");
        } else {
          resp = jsonAnswer(R"({"data":[{"projectId":"prj123","projectName":"A"},)"
                            R"({"projectId":"prjabc","projectName":"B"}]})");
        }
        return errors::Error{};
      });
};

TEST_F(ControllersTest, CredentialCheck) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::vector<std::string> stored;
    std::string contextCredential;
    std::string flag;
    std::string error;  // empty: passes
    std::string current;
  } cases[] = {
      {"access key variable", {{"SKHD_ACCESS_KEY", "k"}}, {}, "", "", "", ""},
      {"empty access key variable", {{"SKHD_ACCESS_KEY", ""}}, {}, "", "", "No credential found", ""},
      {"nothing stored", {}, {}, "a", "", "No credential found", ""},
      {"no name",
       {},
       {"a"},
       "",
       "",
       "please pass '--credential <cred>' or use 'skyherd config set context_credential <cred> to "
       "set a default credential when call show",
       ""},
      {"unknown flag value", {}, {"a"}, "a", "b", "the credential b not found", ""},
      {"letter case counts", {}, {"a"}, "", "A", "the credential A not found", ""},
      {"context credential", {}, {"a", "b"}, "b", "", "", "b"},
      {"flag wins", {}, {"a", "b"}, "b", "a", "", "a"},
  };
  for (const auto& c : cases) {
    env = c.env;
    stored.clear();
    for (const auto& n : c.stored) stored[n] = Credential{.Name = n, .Address = n + ".test"};
    setProperties(R"({"context_credential": ")" + c.contextCredential + R"("})");
    auto ctx = make();
    cli::Command cmd("show", "");
    ctx->UseFlags(cmd, {ApplyFlag::Credential});
    if (!c.flag.empty()) {
      // Setting the flag directly stands in for parsing a command line.
      ASSERT_FALSE(cmd.Flags().Set("credential", c.flag));
    }
    auto e = ctx->CheckCredential(cmd);
    if (c.error.empty()) {
      EXPECT_FALSE(e) << c.name << ": " << e.message();
    } else {
      // Only the start of the message is compared, since the full text may continue.
      EXPECT_EQ(e.message().rfind(c.error, 0), 0u) << c.name << ": " << e.message();
    }
    EXPECT_EQ(ctx->CurrentCredential().Name, c.current) << c.name;
  }
}

TEST_F(ControllersTest, OneClientPerProcessFromTheContextCredentialByDefault) {
  stored["a"] = {.Name = "a", .Address = "a.test"};
  stored["b"] = {.Name = "b", .Address = "b.test"};
  setProperties(R"({"context_credential": "b"})");
  auto ctx = make();
  auto first = ctx->ClientV3();
  // The credential changes but the client built from "b" stays in use.
  ctx->SetCredential(stored["a"]);
  EXPECT_EQ(ctx->ClientV3(), first);
  ASSERT_EQ(built.size(), 1u);
  // The default client came from context_credential "b", not the first stored name.
  EXPECT_EQ(built[0].Address, "b.test");
  EXPECT_EQ(ctx->CurrentCredential().Name, "a");
}

TEST_F(ControllersTest, DefaultProjectFromTheOrganization) {
  struct Case {
    std::string organization;
    std::string flag;
    std::string error;
    std::string project;
  } cases[] = {
      {"org123", "", "", "A"},
      {"abc", "", "", "B"},
      {"orgzzz", "",
       "please pass '--project <project>' or use 'skyherd config set context_project <cred>' to set a default project",
       ""},
      {"org123", "B", "", "B"},
      {"org123", "C\"", R"("C\"" not in project list ["A" "B"])", "C\""},
  };
  for (const auto& c : cases) {
    organization = c.organization;
    auto ctx = make();
    ctx->SetProjectName(c.flag);
    cli::Command cmd("show", "");
    // Check relies on the list being fetched first, as the pre-run chain does.
    ASSERT_FALSE(ctx->FetchProjects());
    EXPECT_EQ(ctx->Check(cmd, {}).message(), c.error) << c.organization;
    EXPECT_EQ(ctx->ProjectName(), c.project);
  }
}

TEST_F(ControllersTest, ProjectsAndUserAreFetchedOnce) {
  auto ctx = make();
  EXPECT_FALSE(ctx->FetchProjects());
  EXPECT_FALSE(ctx->FetchProjects());
  User first, second;
  EXPECT_FALSE(ctx->CurrentUser(first));
  EXPECT_FALSE(ctx->CurrentUser(second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(requestsTo("/projects"), 1u);
  EXPECT_EQ(requestsTo("/user-info"), 1u);
  EXPECT_EQ(ctx->ProjectNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ctx->FindProjectByID("prjabc")->ProjectName, "B");
  EXPECT_FALSE(ctx->FindProjectByID("PRJABC"));
}

TEST_F(ControllersTest, RequestContextCarriesTheCurrentProject) {
  auto ctx = make();
  ctx->SetProjectName("B");
  // The name alone is not enough: the list is not fetched yet.
  EXPECT_EQ(ctx->Ctx().Get(apiv3::CtxProjectID), nullptr);  // the list is not fetched yet
  ASSERT_FALSE(ctx->FetchProjects());
  ASSERT_NE(ctx->Ctx().Get(apiv3::CtxProjectID), nullptr);
  EXPECT_EQ(ctx->Ctx().Get(apiv3::CtxProjectID)->asString(), "prjabc");
  constexpr apiv3::CtxValueKey other{"other"};
  EXPECT_EQ(ctx->Ctx(other).Get(other)->asString(), "prjabc");
  // With another key given, the default key is not set at all.
  EXPECT_EQ(ctx->Ctx(other).Get(apiv3::CtxProjectID), nullptr);
  ctx->SetProjectName("nope");
  EXPECT_EQ(ctx->Ctx().Get(apiv3::CtxProjectID), nullptr);
}

TEST_F(ControllersTest, APIErrorsComeBackUnchanged) {
  // Every request now fails with 403, set before make so the client uses this transport.
  transport = std::make_shared<testing::FakeTransport>([](const http::Request&, http::Response& resp) {
    resp = jsonAnswer(R"({"error":{"code":"403"}})");
    resp.status = 403;
    return errors::Error{};
  });
  auto ctx = make();
  auto e = ctx->FetchProjects();
  EXPECT_TRUE(e.is<apiv3::GenericSwaggerError>());
  // A failed fetch adds nothing, so the list stays empty and a later call asks again.
  EXPECT_TRUE(ctx->GetProjects().empty());
  User user;
  EXPECT_TRUE(ctx->CurrentUser(user).is<apiv3::GenericSwaggerError>());
}

}  // namespace
}  // namespace skyherd::context
