/*
 * Tests the two tag prompts and ParseTagInput through a command fixture that feeds typed lines and
 * captures what is printed. The fixture also serves a canned GET /tags answer with three tags out
 * of name order. Each case drives the prompts, then compares the collected requests as compact
 * JSON bodies, the console text, and for the fetch cases the number of requests made to /tags.
 */
#include "cmd/common/tags.hpp"

#include "platform/json/writer.hpp"
#include "support/command_fixture.hpp"

namespace skyherd::cmd::common {
namespace {

class TagsTest : public skyherd::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    setInteractive(true);
    // The tags are listed out of name order and one carries a colour, so the tests can show that
    // the menu sorts names and that chosen tags drop the colour.
    on("GET", "/tags",
       R"({"data": [{"tagId": "1", "tagName": "zeta"}, {"tagId": "2", "tagName": "alpha", "color": "red"},
                                 {"tagId": "3", "tagName": "mid"}]})")
        .optional();
  }
  // The request bodies of the tags, one compact JSON text each.
  static std::vector<std::string> bodies(const std::vector<apiv3::TagRequest>& tags) {
    std::vector<std::string> out;
    for (const auto& t : tags) {
      std::string json;
      // encode returns an error value, so false means the request was encoded.
      EXPECT_FALSE(json::encode(t, {}, json));
      out.push_back(json);
    }
    return out;
  }
  std::vector<apiv3::TagRequest> tags;
};

TEST_F(TagsTest, SelectedTagsComeFirstThenTypedOnesInOrder) {
  // The answer 1,3 chooses the first and third sorted names, alpha and zeta, and the final empty
  // line ends the typed tags.
  feed("1,3\ntag1\ntag2=#FF0000\n\n");
  ASSERT_FALSE(PromptSelectAssignTags(*ctx, tags));
  ASSERT_FALSE(PromptCreateAssignTags(*ctx, tags));
  EXPECT_EQ(bodies(tags),
            (std::vector<std::string>{R"({"tagName":"alpha"})", R"({"tagName":"zeta"})",
                                      R"({"color":"","tagName":"tag1"})", R"({"color":"#FF0000","tagName":"tag2"})"}));
  const std::string question = "Create new tags to assign, in format: (tag1=#FF0000), leave empty to stop adding: \n";
  // The create question appears three times: for tag1, for tag2=#FF0000 and for the empty answer
  // that stops the loop.
  EXPECT_EQ(out.str(),
            "Select existing tags to assign:\n  1) alpha\n  2) mid\n  3) zeta\n> \n" + question + question + question);
}

TEST_F(TagsTest, InvalidEntriesAreAskedAgain) {
  // Three answers fail validation and are asked again. Then ok is accepted as a name without
  // colour, and a line of spaces stops the loop.
  feed("=red\na=b=c\nblue=\nok\n   \n");
  ASSERT_FALSE(PromptCreateAssignTags(*ctx, tags));
  EXPECT_EQ(bodies(tags), (std::vector<std::string>{R"({"color":"","tagName":"ok"})"}));
  const std::string out_ = out.str();
  for (const char* e : {"X Invalid input: invalid input format: each tag must have at least a name\n",
                        "X Invalid input: invalid input format: each tag must have at most a name and a color\n",
                        "X Invalid input: invalid input format: color cannot be empty if provided\n"})
    EXPECT_NE(out_.find(e), std::string::npos) << e;
}

TEST_F(TagsTest, NonInteractiveStillFetchesTheTags) {
  setInteractive(false);
  ASSERT_FALSE(PromptSelectAssignTags(*ctx, tags));
  ASSERT_FALSE(PromptCreateAssignTags(*ctx, tags));
  EXPECT_TRUE(tags.empty());
  // One fetch happened even though interactive mode is off and nothing was asked.
  EXPECT_EQ(requestsTo("/tags"), 1u);
  on("GET", "/tags", R"({"message": "down"})", 503);
  // A 503 answer becomes the select step's error, with the status in its message.
  EXPECT_NE(PromptSelectAssignTags(*ctx, tags).message().find("503"), std::string::npos);
}

TEST_F(TagsTest, NoExistingTagsSkipsTheSelectionOnly) {
  // Both an empty data list and a body without data mean no tags, so only the create question
  // runs.
  for (const char* answer : {R"({"data": []})", R"({})"}) {
    on("GET", "/tags", answer);
    feed("new=#00FF00\n\n");
    ASSERT_FALSE(PromptSelectAssignTags(*ctx, tags)) << answer;
    ASSERT_FALSE(PromptCreateAssignTags(*ctx, tags)) << answer;
    EXPECT_EQ(out.str().find("Select existing tags"), std::string::npos) << answer;
    EXPECT_EQ(bodies(tags), (std::vector<std::string>{R"({"color":"#00FF00","tagName":"new"})"})) << answer;
    tags.clear();
    out.str("");
  }
  // There are two fetches, one per round, even though neither round showed the selection.
  EXPECT_EQ(requestsTo("/tags"), 2u);
}

TEST_F(TagsTest, FailuresAddNothing) {
  feed("tag1\n");  // the input ends before the empty answer
  // The input ends before the empty answer, so the create step fails and the typed tag1 is not
  // kept.
  EXPECT_TRUE(PromptCreateAssignTags(*ctx, tags));
  EXPECT_TRUE(tags.empty());
}

TEST(ParseTagInput, NameAndColour) {
  struct Case {
    std::string input, name, color;
  } cases[] = {
      {"tag1", "tag1", ""}, {"tag1=#FF0000", "tag1", "#FF0000"}, {"a=b=c", "a", "b"}, {" a = b ", " a ", " b "}};
  // The last case shows that spaces around the name and the colour are kept, not trimmed.
  for (const auto& c : cases) {
    auto draft = ParseTagInput(c.input);
    EXPECT_EQ(draft.TagName, c.name) << c.input;
    EXPECT_EQ(draft.Color, c.color) << c.input;
  }
}

}  // namespace
}  // namespace skyherd::cmd::common
