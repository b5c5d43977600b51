/*
 * Runs the tag group end to end against a fixture that answers HTTP routes with canned JSON, and
 * checks what each subcommand sends, asks and prints. SetUp registers replies for the project list
 * and every tag route, so a test overrides only the route it cares about with on(). Each case
 * calls build before run so it starts from a fresh command, and out and err capture standard
 * output and standard error for exact comparison. The changing subcommands are checked for their
 * request bodies, confirmation question, required-flag errors, interactive prompts and help order;
 * show is checked as a table and as JSON.
 */
#include "cmd/tags/tags.hpp"

#include "support/command_fixture.hpp"

namespace skyherd::cmd::tags {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class TagCommands : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // context_project P1 matches the projectName of the canned project list below.
    props["context_project"] = "P1";
    // Each route is marked optional because no single test calls all of them.
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    // The second tag has no color, which show must print as an empty cell.
    on("GET", "/tags",
       R"({"data":[{"tagId":"t-1","tagName":"red-one","color":"red"},{"tagId":"t-2","tagName":"plain"}]})")
        .optional();
    on("POST", "/tags", R"({"data":{"tagId":"t-9"}})").optional();
    on("PUT", "/tags/t-1", R"({"data":{"tagId":"t-1"}})").optional();
    on("DELETE", "/tags/t-1", "").optional();
    on("DELETE", "/tags/t-2", "").optional();
  }
  // With interactive mode on, missing required values are asked for instead of failing the pre-run
  // check.
  void interactiveMode(bool on) { props["interactive_mode"] = on ? "on" : "off"; }
};

TEST_F(TagCommands, ChangesSendTheirBodyAndReportOnStandardError) {
  // A create without --color still sends color as an empty string, and update sends the colour
  // exactly as given, e.g. #00FF00.
  struct Case {
    std::vector<std::string> args;
    std::string method, path, body, reported;
  } cases[] = {
      {{"tag", "create", "--name", "my-red-tag", "--color", "red", "--yes"},
       "POST",
       "/tags",
       R"({"color":"red","tagName":"my-red-tag"})",
       "create tag operation succeeded\n"},
      {{"tag", "create", "-n", "bare", "-y"},
       "POST",
       "/tags",
       R"({"color":"","tagName":"bare"})",
       "create tag operation succeeded\n"},
      {{"tag", "update", "-i", "t-1", "-n", "new", "-r", "#00FF00", "-y"},
       "PUT",
       "/tags/t-1",
       R"({"color":"#00FF00","tagName":"new"})",
       "update tag operation succeeded\n"},
      {{"tag", "delete", "--id", "t-1", "--yes"}, "DELETE", "/tags/t-1", "", "delete tag operation succeeded\n"},
  };
  for (const auto& c : cases) {
    build(TagsCmd);
    ASSERT_FALSE(run(c.args)) << c.args[1];
    auto sent = changes();
    ASSERT_EQ(sent.size(), 1u) << c.args[1];
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].path, c.path);
    // Trailing line feeds are cut from the body before comparing; the interactive tests compare
    // the full body, final \n included.
    EXPECT_EQ(sent[0].body.substr(0, sent[0].body.find_last_not_of('\n') + 1), c.body);
    EXPECT_EQ(err.str(), c.reported);
    EXPECT_EQ(out.str(), "");
  }
}

// Answering n prints the question on standard output and the cancellation line on standard error,
// and sends nothing. Update's question names the new name (renamed), not the id, whereas delete's
// names the id.
TEST_F(TagCommands, ConfirmationNamesTheSubjectAndADeclineSendsNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string question, canceled;
  } cases[] = {
      {{"tag", "create", "-n", "t1", "-r", "red"},
       "Are you sure you want to create tag t1 ? [y/N]: ",
       "create tag operation is canceled\n"},
      {{"tag", "update", "-i", "t-1", "-n", "renamed", "-r", "red"},
       "Are you sure you want to update tag renamed ? [y/N]: ",
       "update tag operation is canceled\n"},
      {{"tag", "delete", "-i", "t-1"},
       "Are you sure you want to delete tag t-1 ? [y/N]: ",
       "delete tag operation is canceled\n"},
  };
  for (const auto& c : cases) {
    build(TagsCmd);
    // Supplies the answer to the confirmation question on standard input.
    feed("n\n");
    ASSERT_FALSE(run(c.args)) << c.args[1];
    EXPECT_EQ(out.str(), c.question);
    EXPECT_EQ(err.str(), c.canceled);
    EXPECT_TRUE(changes().empty()) << c.args[1];
  }
}

// Without interactive mode, a missing required flag fails before any prompt or request. Several
// missing flags are reported together, each quoted and comma separated, in the order they were
// defined.
TEST_F(TagCommands, MissingRequiredFlagsFailBeforeAnythingIsAskedOrSent) {
  struct Case {
    std::vector<std::string> args;
    std::string missing;
  } cases[] = {
      {{"tag", "create", "-r", "red"}, "name"},
      {{"tag", "update", "--id", "x", "--name", "y"}, "color"},
      {{"tag", "update"}, "id\", \"name\", \"color"},
      {{"tag", "delete"}, "id"},
  };
  for (const auto& c : cases) {
    build(TagsCmd);
    // The message names the subcommand taken from c.args[1].
    EXPECT_EQ(run(c.args).message(), "required flag(s) \"" + c.missing +
                                         "\" needs to be specified, if you want to use \"" + c.args[1] +
                                         "\" interactively, please use \"skyherd config set interactive_mode on\"");
    EXPECT_TRUE(sent().empty()) << c.args[1];
    EXPECT_EQ(out.str(), "");
  }
}

// Because --name is given, the name prompt is skipped and the colour prompt comes first; an empty
// colour answer is accepted and sent as "". In the second run the first, empty name answer is
// rejected with a cannot-be-empty message and asked again, so fresh and blue are sent.
TEST_F(TagCommands, InteractiveCreateAsksOnlyForWhatIsMissing) {
  interactiveMode(true);
  build(TagsCmd);
  feed("\ny\n");  // no colour, then yes
  ASSERT_FALSE(run({"tag", "create", "--name", "t1"}));
  EXPECT_EQ(out.str().find("Tag name:"), std::string::npos) << out.str();
  // rfind with position 0 checks that the output starts with the colour prompt.
  EXPECT_EQ(out.str().rfind("Tag color hex code or name (e.g. #FF0000 or red): ", 0), 0u) << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].body, "{\"color\":\"\",\"tagName\":\"t1\"}\n");

  build(TagsCmd);
  feed("\nfresh\nblue\n");  // an empty name is asked again
  ASSERT_FALSE(run({"tag", "create", "-y"}));
  EXPECT_NE(out.str().find("cannot be empty"), std::string::npos) << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].body, "{\"color\":\"blue\",\"tagName\":\"fresh\"}\n");
}

// All three values come from prompts, in flag order; the empty third answer is sent as color "".
TEST_F(TagCommands, InteractiveUpdateAsksForIdNameAndColour) {
  interactiveMode(true);
  build(TagsCmd);
  feed("t-1\nnew\n\n");
  ASSERT_FALSE(run({"tag", "update", "-y"}));
  for (const char* label :
       {"Tag ID: ", "Updated tag name: ", "Updated tag color hex code or name (e.g. #FF0000 or red): "})
    EXPECT_NE(out.str().find(label), std::string::npos) << label;
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, "/tags/t-1");
  EXPECT_EQ(changes()[0].body, "{\"color\":\"\",\"tagName\":\"new\"}\n");
}

// Without --id, delete offers the tags by name, numbered from 1 in list order, so answer 2 picks
// plain and deletes /tags/t-2. When the list is empty, the select fails with an error and nothing
// is sent.
TEST_F(TagCommands, InteractiveDeleteChoosesAmongTheTags) {
  interactiveMode(true);
  build(TagsCmd);
  feed("2\n");
  ASSERT_FALSE(run({"tag", "delete", "--yes"}));
  EXPECT_NE(out.str().find("Select tag to delete:\n  1) red-one\n  2) plain\n"), std::string::npos) << out.str();
  ASSERT_EQ(changes().size(), 1u);
  EXPECT_EQ(changes()[0].path, "/tags/t-2");

  build(TagsCmd);
  // Registered after build but before run, this empty reply is the one the run receives.
  on("GET", "/tags", R"({"data":[]})");
  EXPECT_EQ(run({"tag", "delete", "--yes"}).message(),
            "there are no options available to select a \"Select tag to delete\"");
  EXPECT_TRUE(changes().empty());
}

// The table starts with a title row and a header row, then one row per tag. With --id and -o json,
// the single tag is printed inside a tab-indented data array followed by a blank line. -i gives
// three table rows, and an empty list prints only the no-tags line.
TEST_F(TagCommands, ShowListsTagsOrTheOneOfTheId) {
  build(TagsCmd);
  ASSERT_FALSE(run({"tag", "show"}));
  EXPECT_EQ(tableRows(out.str()),
            (Rows{{"Tags"}, {"Tag ID", "Tag Name", "Tag Color"}, {"t-1", "red-one", "red"}, {"t-2", "plain", ""}}));

  on("GET", "/tags/t-2", R"({"data":{"tagId":"t-2","tagName":"plain"}})");
  build(TagsCmd);
  ASSERT_FALSE(run({"tag", "show", "--id", "t-2", "-o", "json"}));
  EXPECT_EQ(out.str(),
            "{\n\t\"data\": [\n\t\t{\n\t\t\t\"tagId\": \"t-2\",\n\t\t\t\"tagName\": \"plain\"\n\t\t}\n\t]\n}\n\n");
  build(TagsCmd);
  ASSERT_FALSE(run({"tag", "show", "-i", "t-2"}));
  EXPECT_EQ(tableRows(out.str()).size(), 3u);

  on("GET", "/tags", R"({"data":[]})");
  build(TagsCmd);
  ASSERT_FALSE(run({"tag", "show"}));
  EXPECT_EQ(out.str(), "No \"Tags\" to show.\n");
}

// Two tags sent, two rows shown: a line feed in a value is escaped in its cell and reads as no row.
TEST_F(TagCommands, ShowKeepsEachTagToItsRow) {
  on("GET", "/tags",
     R"({"data":[{"tagId":"t1\nt9","tagName":"n1","color":"red"},{"tagId":"t2","tagName":"n\n2","color":"blue"}]})");
  build(TagsCmd);
  ASSERT_FALSE(run({"tag", "show"}));
  EXPECT_EQ(
      tableRows(out.str()),
      (Rows{{"Tags"}, {"Tag ID", "Tag Name", "Tag Color"}, {"t1\\x0at9", "n1", "red"}, {"t2", "n\\x0a2", "blue"}}));
}

// An unsupported -o value is rejected while flags are parsed, before any request is made.
TEST_F(TagCommands, AnUnknownOutputModeSendsNothing) {
  build(TagsCmd);
  EXPECT_EQ(run({"tag", "show", "-o", "csv"}).message(),
            "invalid argument \"csv\" for \"-o, --output\" flag: not support \"csv\" format");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(out.str(), "");
}

// Each listed flag must appear in the help text after the previous one; the list is only a subset,
// so other flags may come between them.
TEST_F(TagCommands, ChangingCommandsListTheirFlagsInOrderOfDefinition) {
  struct Case {
    std::string command;
    std::vector<std::string> flags;
  } cases[] = {
      {"create", {"--name", "--color", "--yes", "--credential", "--project", "--interactive"}},
      {"update", {"--id", "--name", "--color", "--yes"}},
      {"delete", {"--id", "--yes", "--credential"}},
  };
  for (const auto& c : cases) {
    build(TagsCmd);
    ASSERT_FALSE(run({"tag", c.command, "--help"}));
    // The search starts at the Flags: heading so that usage text above it cannot match.
    size_t last = out.str().find("Flags:");
    for (const auto& flag : c.flags) {
      size_t at = out.str().find(flag, last);
      ASSERT_NE(at, std::string::npos) << c.command << flag;
      EXPECT_GT(at, last) << c.command << flag;
      last = at;
    }
  }
}

// A 404 ends both show and the confirmed update with an error. The command returns the error
// instead of writing it, so show leaves standard output empty and update writes no success line to
// standard error.
TEST_F(TagCommands, ServiceErrorsEndTheCommand) {
  on("GET", "/tags/nope", R"({"error":{"message":"tag not found","reference":"r","status":404}})", 404);
  on("PUT", "/tags/nope", R"({"error":{"message":"tag not found","reference":"r","status":404}})", 404);
  build(TagsCmd);
  EXPECT_TRUE(run({"tag", "show", "-i", "nope"}));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(run({"tag", "update", "-i", "nope", "-n", "a", "-r", "b", "-y"}));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace skyherd::cmd::tags
