/*
 * Tests the project commands against stubbed project, tag and change endpoints. The fixture starts
 * with Default as context_project and two projects, prj_d (Default) and prj_o (Other). Each test
 * rebuilds the command tree, feeds typed answers where prompts come, and checks the change
 * requests sent, stderr, stdout and context_project afterwards.
 */
#include "cmd/project/project.hpp"

#include "support/command_fixture.hpp"

namespace skyherd::cmd::project {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class ProjectCommands : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    props["context_project"] = "Default";
    // Default has two providers both named AWS, told apart only by id, and two tags, one with a
    // color. Other has a user count of 1000000 to check number formatting.
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj_d","projectName":"Default","userCount":0,"clusterCount":3,)"
       R"("cloudProviders":[{"cloudProviderId":"aws","cloudProviderName":"AWS"},{"cloudProviderId":"hsky:aws","cloudProviderName":"AWS"}],)"
       R"("tags":[{"tagId":"t1","tagName":"blue"},{"tagId":"t2","tagName":"red","color":"red"}]},)"
       R"({"projectId":"prj_o","projectName":"Other","userCount":1000000,"clusterCount":1,"cloudProviders":[]}]})")
        .optional();
    on("GET", "/tags", R"({"data":[{"tagId":"t1","tagName":"blue"},{"tagId":"t2","tagName":"red"}]})").optional();
    on("POST", "/projects", R"({"data":{"projectId":"prj_new"}})").optional();
    // Every update and deletion of either project succeeds, so the cases differ only in what they
    // send.
    for (const char* id : {"prj_d", "prj_o"}) {
      on("PUT", std::string("/projects/") + id, R"({"data":{"projectId":"x"}})").optional();
      on("DELETE", std::string("/projects/") + id, "").optional();
    }
  }
  void interactiveMode(bool on) { props["interactive_mode"] = on ? "on" : "off"; }
  // The one change request sent, as method, path and body without the line end.
  std::vector<std::string> theChange() {
    // If the count is not exactly one, a single "N changes" entry is returned, so the comparison
    // fails with a readable count.
    auto all = changes();
    if (all.size() != 1) return {std::to_string(all.size()) + " changes"};
    std::string body = all[0].body;
    // The trailing line end is dropped so that bodies can be compared with the literals in the
    // cases.
    if (!body.empty() && body.back() == '\n') body.pop_back();
    return {all[0].method, all[0].path, body};
  }
};

TEST_F(ProjectCommands, CreateSendsTheNameAndTagsAndMakesItTheDefault) {
  // With no --tags, the body has no tags key. An entry without "=" gets an empty color. "a=b=c,d"
  // becomes two entries at the comma, and a's color is only "b".
  struct Case {
    std::vector<std::string> args;
    std::string body;
  } cases[] = {
      {{"project", "create", "My Project", "--yes"}, R"({"projectName":"My Project"})"},
      {{"project", "create", "My Project", "--tags", "name1", "--tags", "name2=#FF0000", "-y"},
       R"({"projectName":"My Project","tags":[{"color":"","tagName":"name1"},{"color":"#FF0000","tagName":"name2"}]})"},
      {{"project", "create", "My Project", "--tags", "a=b=c,d", "-y"},
       R"({"projectName":"My Project","tags":[{"color":"b","tagName":"a"},{"color":"","tagName":"d"}]})"},
  };
  for (const auto& c : cases) {
    // Reset because the previous case made its own project the default.
    props["context_project"] = "Default";
    build(ProjectCmd);
    ASSERT_FALSE(run(c.args)) << c.body;
    EXPECT_EQ(theChange(), (std::vector<std::string>{"POST", "/projects", c.body}));
    // The success line is written to stderr.
    EXPECT_EQ(err.str(), "create project operation succeeded\n");
    EXPECT_EQ(props["context_project"], "My Project");
  }
}

TEST_F(ProjectCommands, CreateArgumentsAndQuestions) {
  build(ProjectCmd);
  // Outside interactive mode, exactly one argument is required and nothing is sent.
  EXPECT_EQ(run({"project", "create"}).message(), "accepts 1 arg(s), received 0");
  EXPECT_EQ(run({"project", "create", "a", "b"}).message(), "accepts 1 arg(s), received 2");
  EXPECT_TRUE(changes().empty());

  // A tag chosen from the list is sent without a color key, while a --tags entry without a color
  // sends an empty one. The blank line after the new tag ends tag entry.
  interactiveMode(true);
  struct Case {
    std::string tags, input, body;
  } cases[] = {
      // empty name refused; tag "red"; one new tag; confirm
      {R"({"data":[{"tagId":"t1","tagName":"blue"},{"tagId":"t2","tagName":"red"}]})", "\nAsked\n2\nnew=#123456\n\ny\n",
       R"({"projectName":"Asked","tags":[{"tagName":"red"},{"color":"#123456","tagName":"new"}]})"},
      // no tags in the organisation: nothing to select, the new-tag question still comes
      {R"({"data":[]})", "\nAsked\nnew=#123456\n\ny\n",
       R"({"projectName":"Asked","tags":[{"color":"#123456","tagName":"new"}]})"},
  };
  for (const auto& c : cases) {
    // Each case replaces the organisation's tag list before the tree is rebuilt.
    on("GET", "/tags", c.tags);
    props["context_project"] = "Default";
    build(ProjectCmd);
    feed(c.input);
    ASSERT_FALSE(run({"project", "create"})) << c.tags;
    // The name question is the first thing printed.
    EXPECT_EQ(out.str().rfind("Project name: ", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("cannot be empty"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Create new tags to assign"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Are you sure you want to create project Asked ? [y/N]: "), std::string::npos)
        << out.str();
    EXPECT_EQ(theChange(), (std::vector<std::string>{"POST", "/projects", c.body}));
    EXPECT_EQ(props["context_project"], "Asked");
  }
}

TEST_F(ProjectCommands, DeclinedOrFailedChangesLeaveTheDefault) {
  struct Case {
    std::vector<std::string> args;
    std::string canceled;
  } cases[] = {
      {{"project", "create", "X"}, "create project operation is canceled\n"},
      {{"project", "update", "--name", "Default", "-N", "X"}, "update project operation is canceled\n"},
      {{"project", "delete", "--name", "Default"}, "delete project operation is canceled\n"},
  };
  for (const auto& c : cases) {
    build(ProjectCmd);
    // Anything other than yes declines the confirmation, since these runs have no -y.
    feed("no\n");
    ASSERT_FALSE(run(c.args)) << c.args[1];
    EXPECT_EQ(err.str(), c.canceled);
    EXPECT_TRUE(changes().empty()) << c.args[1];
    EXPECT_EQ(props["context_project"], "Default");
  }
  // A rejected create returns the error, prints no success line and keeps the default.
  on("POST", "/projects", R"({"error":{"message":"exists","reference":"r","status":409}})", 409);
  build(ProjectCmd);
  EXPECT_TRUE(run({"project", "create", "X", "-y"}));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(props["context_project"], "Default");
}

TEST_F(ProjectCommands, ASettingThatCannotBeWrittenIsTheError) {
  // setError makes settings writes fail. The request is still sent and reported as succeeded, but
  // the write error is returned.
  setError = errors::New("disk full");
  build(ProjectCmd);
  EXPECT_EQ(run({"project", "create", "X", "-y"}).message(), "disk full");
  EXPECT_EQ(theChange()[0], "POST");
  EXPECT_EQ(err.str(), "create project operation succeeded\n");
  build(ProjectCmd);
  // Deleting the default project also writes the setting, so it fails the same way.
  EXPECT_EQ(run({"project", "delete", "-n", "Default", "-y"}).message(), "disk full");
}

// Renaming the default project moves context_project to the new name; renaming another project
// does not. Without -N, the current name is sent again, and --tags adds a tags key. Successful
// updates print nothing.
TEST_F(ProjectCommands, UpdateRenamesAndTheDefaultFollows) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> change;
    std::string contextProject;
  } cases[] = {
      {{"project", "update", "--name", "Default", "--new-name", "Renamed", "-y"},
       {"PUT", "/projects/prj_d", R"({"projectName":"Renamed"})"},
       "Renamed"},
      {{"project", "update", "--name", "Other", "--new-name", "Renamed", "-y"},
       {"PUT", "/projects/prj_o", R"({"projectName":"Renamed"})"},
       "Default"},
      {{"project", "update", "--id", "prj_o", "-y"},
       {"PUT", "/projects/prj_o", R"({"projectName":"Other"})"},
       "Default"},
      {{"project", "update", "-i", "prj_d", "--tags", "x=y", "-y"},
       {"PUT", "/projects/prj_d", R"({"projectName":"Default","tags":[{"color":"y","tagName":"x"}]})"},
       "Default"},
  };
  for (const auto& c : cases) {
    props["context_project"] = "Default";
    build(ProjectCmd);
    ASSERT_FALSE(run(c.args)) << c.args[3];
    EXPECT_EQ(theChange(), c.change);
    EXPECT_EQ(props["context_project"], c.contextProject);
    EXPECT_EQ(err.str() + out.str(), "");
  }
}

// Deleting Other leaves Default as the default; deleting Default clears it to empty.
TEST_F(ProjectCommands, DeleteClearsTheDefaultOnlyWhenItIsDeleted) {
  struct Case {
    std::vector<std::string> args;
    std::string path, contextProject;
  } cases[] = {
      {{"project", "delete", "--name", "Default", "--yes"}, "/projects/prj_d", ""},
      {{"project", "delete", "--id", "prj_o", "--yes"}, "/projects/prj_o", "Default"},
  };
  for (const auto& c : cases) {
    props["context_project"] = "Default";
    build(ProjectCmd);
    ASSERT_FALSE(run(c.args)) << c.path;
    EXPECT_EQ(theChange(), (std::vector<std::string>{"DELETE", c.path, ""}));
    EXPECT_EQ(props["context_project"], c.contextProject);
    EXPECT_EQ(err.str() + out.str(), "");
  }
}

// Every failure here comes before any prompt or request. Name matching is case-sensitive, so
// "default" is not found. Giving both --id and --name fails even interactively, and giving neither
// fails outside interactive mode.
TEST_F(ProjectCommands, ProjectLookupAndSynopsisFailures) {
  struct Case {
    std::vector<std::string> args;
    bool interactive;
    std::string error;
  } cases[] = {
      {{"project", "update", "--id", "nope", "-N", "x"}, false, "invalid id \"nope\""},
      {{"project", "update", "--id", "nope"}, true, "invalid id \"nope\""},
      {{"project", "delete", "--name", "default"}, false, "invalid name \"default\""},
      {{"project", "delete", "--id", "prj_d", "--name", "Default"}, false, "[id], [name] are mutually exclusive"},
      {{"project", "delete", "--id", "prj_d", "--name", "Default"}, true, "[id], [name] are mutually exclusive"},
      {{"project", "update", "-N", "x"}, false, "the mutually exclusive group \"[id], [name]\" has to been passed one"},
  };
  for (const auto& c : cases) {
    interactiveMode(c.interactive);
    build(ProjectCmd);
    EXPECT_EQ(run(c.args).message(), c.error) << c.args[3];
    EXPECT_TRUE(changes().empty());
    EXPECT_EQ(out.str(), "") << c.args[3];  // nothing asked
  }
}

TEST_F(ProjectCommands, InteractiveDeleteChoosesTheProject) {
  interactiveMode(true);
  build(ProjectCmd);
  // Answers 2 to pick Other from the list, numbered in answered order, then y to confirm.
  feed("2\ny\n");
  ASSERT_FALSE(run({"project", "delete"}));
  EXPECT_NE(out.str().find("Select a Project to be deleted:\n  1) Default\n  2) Other\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("Are you sure you want to delete project Other ? [y/N]: "), std::string::npos) << out.str();
  EXPECT_EQ(theChange(), (std::vector<std::string>{"DELETE", "/projects/prj_o", ""}));

  // With no projects, the interactive choice has nothing to offer, so update fails and names its
  // label.
  on("GET", "/projects", R"({"data":[]})");
  build(ProjectCmd);
  EXPECT_EQ(run({"project", "update"}).message(),
            "there are no options available to select a \"Select a project to update\"");
}

// Provider labels depend on the id: "aws" gets "(Your Cloud Account)" and "hsky:aws" gets
// "(Skyherd)". Extra providers and tags go on continuation rows with empty leading cells. Tags
// show their names, not their colors. The table prints 1000000 as 1e+06, while JSON keeps 1000000
// and carries the labelled provider name.
TEST_F(ProjectCommands, ShowLabelsProvidersAndWritesCountsShortest) {
  build(ProjectCmd);
  ASSERT_FALSE(run({"project", "show"}));
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Projects"},
                  {"Project ID", "Project Name", "User Count", "Cluster Count", "Cloud Providers In Use", "Tags"},
                  {"prj_d", "Default", "0", "3", "AWS (Your Cloud Account)", "blue"},
                  {"", "", "", "", "AWS (Skyherd)", "red"},
                  {"prj_o", "Other", "1e+06", "1", "", ""}}));

  build(ProjectCmd);
  ASSERT_FALSE(run({"project", "show", "-o", "json"}));
  EXPECT_NE(out.str().find("\"cloudProviderName\": \"AWS (Skyherd)\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"userCount\": 1000000"), std::string::npos) << out.str();

  on("GET", "/projects", R"({"data":[]})");
  build(ProjectCmd);
  ASSERT_FALSE(run({"project", "show"}));
  EXPECT_EQ(out.str(), "No \"Projects\" to show.\n");
}

// Each project is one row however its values read: a line feed inside a value is escaped in its
// cell, and only the program's own lists (providers, tags) take a line per entry.
TEST_F(ProjectCommands, ShowKeepsEachProjectToItsRow) {
  // The id, the name and the first tag each hold a line feed, which appears in the cell as \x0a.
  on("GET", "/projects",
     R"({"data":[{"projectId":"prj_1\nprj_9","projectName":"One\nTwo","userCount":1,"clusterCount":2,)"
     R"("cloudProviders":[{"cloudProviderId":"aws","cloudProviderName":"AWS\nGCP"}],)"
     R"("tags":[{"tagId":"t1","tagName":"blue\nred"},{"tagId":"t2","tagName":"green"}]},)"
     R"({"projectId":"prj_2","projectName":"Other","userCount":0,"clusterCount":0}]})");
  build(ProjectCmd);
  ASSERT_FALSE(run({"project", "show"}));
  // The provider label is appended after the escaped name, and the second tag takes its own
  // continuation row.
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Projects"},
                  {"Project ID", "Project Name", "User Count", "Cluster Count", "Cloud Providers In Use", "Tags"},
                  {"prj_1\\x0aprj_9", "One\\x0aTwo", "1", "2", "AWS\\x0aGCP (Your Cloud Account)", "blue\\x0ared"},
                  {"", "", "", "", "", "green"},
                  {"prj_2", "Other", "0", "0", "", ""}}));
}

}  // namespace
}  // namespace skyherd::cmd::project
