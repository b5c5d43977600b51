// The project, tag and postgres commands end to end: the built program with a stored access-key
// credential against the fake service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/access_key_e2e.hpp"

namespace skyherd::testing {
namespace {

// Fixture with one stored project, A with id prj1, whose listing has a single provider with id
// hsky:gcp.
class ProjectTagE2E : public AccessKeyE2E {
 protected:
  void SetUp() override {
    SetUpWithProjects(R"({"data":[{"projectId":"prj1","projectName":"A","clusterCount":2,"userCount":1,)"
                      R"("cloudProviders":[{"cloudProviderId":"hsky:gcp","cloudProviderName":"GCP"}]}]})");
  }
};

TEST_F(ProjectTagE2E, ProjectCreateBecomesTheDefaultAndDeleteOfAnotherKeepsIt) {
  svc.On("POST", "/api/v3/projects", fake::Json(200, R"({"data":{"projectId":"prj2"}})"));
  svc.On("DELETE", "/api/v3/projects/prj1", fake::Json(200, "{}"));
  // The value env=red becomes a tag named env with color red. The --yes flag skips the
  // confirmation prompt.
  auto r = run({"project", "create", "My Project", "--tags", "env=red", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "create project operation succeeded\n");
  auto created = requests("POST", "/api/v3/projects");
  ASSERT_EQ(created.size(), 1u);
  // The body is compact JSON with keys in alphabetical order and a trailing newline.
  EXPECT_EQ(created[0].body, "{\"projectName\":\"My Project\",\"tags\":[{\"color\":\"red\",\"tagName\":\"env\"}]}\n");
  EXPECT_EQ(created[0].Header("x-access-key"), "key-123");
  // config get writes the value to stderr, not stdout. The new project has become the context
  // project.
  EXPECT_EQ(run({"config", "get", "context_project"}).err, "My Project\n");

  // Deleting A by name resolves it to prj1 through the project listing. Since A is not the context
  // project, the context stays on My Project and the run prints nothing.
  r = run({"project", "delete", "--name", "A", "--yes"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err + r.out, "");
  EXPECT_EQ(requests("DELETE", "/api/v3/projects/prj1").size(), 1u);
  EXPECT_EQ(run({"config", "get", "context_project"}).err, "My Project\n");

  // Giving both --id and --name fails as a flag conflict before any request is sent.
  r = run({"project", "delete", "--id", "prj1", "--name", "A"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("[id], [name] are mutually exclusive\n", 0), 0u) << r.err;
}

// On a terminal, in an organisation without tags: the selection of existing tags is skipped and
// the new-tag question is asked.
TEST_F(ProjectTagE2E, InteractiveCreateWithoutExistingTagsAsksForNewOnes) {
  // An empty tag list makes the program skip the selection of existing tags.
  svc.On("GET", "/api/v3/tags", fake::Json(200, R"({"data":[]})"));
  svc.On("POST", "/api/v3/projects", fake::Json(200, R"({"data":{"projectId":"prj2"}})"));
  // Runs on a pseudo terminal and sends carriage returns as keys would. The answers are the name
  // Asked, the tag new=#123456, an empty answer and y, and the request body below shows the first
  // two were taken.
  auto r = RunSkyherd({"project", "create"}, {.env = {{"APPDATA", home.path()}, {"TERM", "dumb"}},
                                              .unset = {"SKHD_ACCESS_KEY", "SKHD_ADDRESS", "SKHD_PORT"},
                                              .input = "Asked\rnew=#123456\r\ry\r",
                                              .terminal = true});
  // On a terminal the success message, which goes to stderr elsewhere, is found in out.
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Select existing tags"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Create new tags to assign"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("create project operation succeeded"), std::string::npos) << r.out;
  EXPECT_EQ(requests("GET", "/api/v3/tags").size(), 1u);
  auto created = requests("POST", "/api/v3/projects");
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].body, "{\"projectName\":\"Asked\",\"tags\":[{\"color\":\"#123456\",\"tagName\":\"new\"}]}\n");
}

// The provider id hsky:gcp is shown as GCP (Skyherd) in both the table and the JSON output.
TEST_F(ProjectTagE2E, ProjectShowInEveryMode) {
  auto r = run({"project", "show"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("GCP (Skyherd)"), std::string::npos) << r.out;
  r = run({"project", "show", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"cloudProviderName\": \"GCP (Skyherd)\""), std::string::npos) << r.out;
}

TEST_F(ProjectTagE2E, ALongListingIsPrintedWholeAndInOrder) {
  // Long enough to be split, checked and written on several threads; strings with escapes and
  // text beyond ASCII on the way.
  const int count = 4000;
  std::string answer = R"({"paging":{"totalItems":4000},"data":[)";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    answer += (i ? "," : "");
    answer += R"({"projectId":"prj-)" + n + R"(","projectName":"Zürich \")" + n + R"(\" \u00e9t\u00e9",)";
    answer += R"("userCount":)" + n + R"(,"clusterCount":1,"cloudProviders":[{"cloudProviderId":"hsky:gcp",)";
    answer += R"("cloudProviderName":"GCP"}],"tags":[{"tagId":"t)" + n + R"(","tagName":"team-)" + n +
              R"(","color":"blue"}]})";
  }
  answer += "]}";
  // Guards the size of the answer against 600 KiB (614400 bytes), so the test still covers the
  // large body if the template shrinks.
  ASSERT_GT(answer.size(), 600u * 1024);
  svc.On("GET", "/api/v3/projects", fake::Json(200, answer));

  auto r = run({"project", "show", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Parsing without exceptions turns invalid output into a discarded value. That value compares
  // unequal, so the test fails with a diff instead of throwing.
  const auto printed = nlohmann::json::parse(r.out, nullptr, false);
  auto expected = nlohmann::json::parse(answer);
  expected.erase("paging");  // not a member of the project listing: left out
  // The expected output differs from the served answer only by the provider name suffix and the
  // missing paging member.
  for (auto& project : expected["data"]) project["cloudProviders"][0]["cloudProviderName"] = "GCP (Skyherd)";
  // The diff is cut to 2000 characters to keep the failure message short.
  EXPECT_TRUE(printed == expected) << nlohmann::json::diff(printed, expected).dump().substr(0, 2000);

  r = run({"project", "show"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t at = 0;
  // Each search resumes from the last match, so the rows must appear in ascending order. The
  // trailing space stops prj-1 from matching prj-10.
  for (int i = 0; i < count && at != std::string::npos; ++i) {
    at = r.out.find("│ prj-" + std::to_string(i) + " ", at);
    ASSERT_NE(at, std::string::npos) << "row " << i;
  }
  EXPECT_NE(r.out.find("│ Zürich \"3999\" été "), std::string::npos);
}

// The output mode is checked while flags are parsed, so the program prints usage and exits 1
// without asking for the project list.
TEST_F(ProjectTagE2E, AnUnknownOutputModeIsRefusedBeforeAnyRequest) {
  auto r = run({"project", "show", "-o", "csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("invalid argument \"csv\" for \"-o, --output\" flag: not support \"csv\" format"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(requests("GET", "/api/v3/projects").empty());
}

TEST_F(ProjectTagE2E, TagCommandsResolveTheProjectAndTalkToTheTagService) {
  svc.On("POST", "/api/v3/tags", fake::Json(200, R"({"data":{"tagId":"t1"}})"));
  svc.On("GET", "/api/v3/tags", fake::Json(200, R"({"data":[{"tagId":"t1","tagName":"env","color":"red"}]})"));
  // -P A selects the project by its name.
  auto r = run({"tag", "create", "--name", "env", "--color", "red", "--yes", "-P", "A"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "create tag operation succeeded\n");
  ASSERT_EQ(requests("POST", "/api/v3/tags").size(), 1u);
  EXPECT_EQ(requests("POST", "/api/v3/tags")[0].body, "{\"color\":\"red\",\"tagName\":\"env\"}\n");

  // An unknown project name fails, and the message lists the known names.
  r = run({"tag", "create", "--name", "env", "-P", "nope", "--yes"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\"nope\" not in project list [\"A\"]\n");

  r = run({"tag", "show", "-o", "yaml"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The YAML output has its keys sorted and ends with a blank line.
  EXPECT_EQ(r.out, "data:\n- color: red\n  tagId: t1\n  tagName: env\n\n");

  // With interactive mode off, a missing --color is an error instead of a prompt, and no PUT is
  // sent.
  ASSERT_EQ(run({"config", "set", "interactive_mode", "off"}).status, 0);
  r = run({"tag", "update", "--id", "t1", "--name", "y"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("required flag(s) \"color\" needs to be specified"), std::string::npos) << r.err;
  EXPECT_TRUE(requests("PUT", "/api/v3/tags/t1").empty());
}

TEST_F(ProjectTagE2E, PostgresVersionsOfTheNamedProject) {
  svc.On("GET", "/api/v3/projects/prj1/pg-versions",
         fake::Json(200,
                    R"({"data":[{"pgVersionId":"16","pgVersionName":"16"},{"pgVersionId":"9","pgVersionName":"9"}]})"));
  auto r = run({"postgres", "show-versions", "-P", "A", "--pg-type", "ozyr", "-o", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The service sends 16 and then 9, but the output lists 9 first, so it follows neither the
  // served order nor plain string order.
  EXPECT_LT(r.out.find("\"9\""), r.out.find("\"16\""));
  auto sent = requests("GET", "/api/v3/projects/prj1/pg-versions");
  ASSERT_EQ(sent.size(), 1u);
  // --pg-type is sent as the pgTypeIds query parameter.
  EXPECT_EQ(sent[0].query, "pgTypeIds=ozyr");
}

}  // namespace
}  // namespace skyherd::testing
