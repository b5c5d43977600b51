/*
 * Tests the postgres group against canned service answers. The fixture makes P1 the default
 * project and answers the project list with one project whose id "prj 1" appears URL-encoded as
 * prj%201 in every later path. Each test registers answers with on, runs argument lists with run,
 * and then checks the printed text, the parsed table rows or the requests that were sent.
 */
#include "cmd/postgres/postgres.hpp"

#include "support/command_fixture.hpp"

namespace skyherd::cmd::postgres {
namespace {

class PostgresTest : public testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj 1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
    build(PostgresCmd);
  }
};

// The table keeps the answered order: "zz" stays before "aa" even though it sorts later.
TEST_F(PostgresTest, TypesKeepTheServiceOrder) {
  on("GET", "/projects/prj%201/pg-types",
     R"({"data":[{"pgTypeId":"zz","pgTypeName":"Zeta","supportedClusterArchitectureIds":["ha"]},{"pgTypeId":"aa","pgTypeName":"Alpha"}]})");
  ASSERT_FALSE(run({"postgres", "show-types"}));
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(tableRows(out.str()), (Rows{{"Postgresql Types"}, {"Id", "Name"}, {"zz", "Zeta"}, {"aa", "Alpha"}}));
  out.str("");
  // The alias spt prints the same listing. The JSON echoes the answer, including the architecture
  // list that the table leaves out, and omits that key for the type that had none.
  ASSERT_FALSE(run({"postgres", "spt", "-o", "json"}));
  EXPECT_EQ(out.str(),
            "{\n\t\"data\": [\n"
            "\t\t{\n\t\t\t\"supportedClusterArchitectureIds\": [\n\t\t\t\t\"ha\"\n\t\t\t],\n"
            "\t\t\t\"pgTypeId\": \"zz\",\n\t\t\t\"pgTypeName\": \"Zeta\"\n\t\t},\n"
            "\t\t{\n\t\t\t\"pgTypeId\": \"aa\",\n\t\t\t\"pgTypeName\": \"Alpha\"\n\t\t}\n"
            "\t]\n}\n\n");
}

TEST_F(PostgresTest, VersionsSortedByIdAsBytesDescending) {
  // Expected orders follow byte comparison, descending: '9' is above '1', so "9" leads, and 'v'
  // (0x76) is above 'V' (0x56), which is above 'A'.
  struct Case {
    std::string ids;  // as answered
    std::vector<std::string> shown;
  } cases[] = {
      {R"("16","15","9","10")", {"9", "16", "15", "10"}},
      {R"("V1","v1","A2")", {"v1", "V1", "A2"}},
  };
  for (const auto& c : cases) {
    std::string data;
    // Splits the id list at commas and wraps each quoted piece in a version object; the last piece
    // has no comma after it, so end falls back to the size.
    for (size_t at = 0; at < c.ids.size();) {
      auto end = c.ids.find(',', at);
      if (end == std::string::npos) end = c.ids.size();
      data += std::string(data.empty() ? "" : ",") + R"({"pgVersionId":)" + c.ids.substr(at, end - at) +
              R"(,"pgVersionName":"name"})";
      at = end + 1;
    }
    on("GET", "/projects/prj%201/pg-versions", R"({"data":[)" + data + "]}");
    out.str("");
    ASSERT_FALSE(run({"postgres", "show-versions", "-o", "json"}));
    std::vector<std::string> shown;
    const std::string key = "\"pgVersionId\": \"";
    // Collects each pgVersionId value in printed order by reading from the key up to the next
    // quote.
    for (size_t at = out.str().find(key); at != std::string::npos; at = out.str().find(key, at + 1)) {
      size_t start = at + key.size();
      shown.push_back(out.str().substr(start, out.str().find('"', start) - start));
    }
    EXPECT_EQ(shown, c.shown) << c.ids;
  }
  out.str("");
  // The last case's answer is still registered, so the table shows v1, V1 and A2 in the same
  // sorted order as the JSON.
  ASSERT_FALSE(run({"postgres", "spv", "-o", "table"}));
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ(tableRows(out.str()), (Rows{{"PGVersion"}, {"VersionId"}, {"v1"}, {"V1"}, {"A2"}}));
}

// An empty filter sends no query key. With both filters, the keys come out in alphabetical order,
// not in the order the flags were given.
TEST_F(PostgresTest, FiltersBecomeQueryKeysOnlyWhenNotEmpty) {
  on("GET", "/projects/prj%201/pg-types", R"({"data":[]})");
  on("GET", "/projects/prj%201/pg-versions", R"({"data":[]})");
  struct Case {
    std::vector<std::string> args;
    std::string query;
  } cases[] = {
      {{"postgres", "show-types"}, ""},
      {{"postgres", "show-types", "--cluster-architecture", ""}, ""},
      {{"postgres", "show-types", "-A", "vxdm"}, "clusterArchitectureIds=vxdm"},
      {{"postgres", "show-versions", "--pg-type", "ozyr"}, "pgTypeIds=ozyr"},
      {{"postgres", "show-versions", "-t", "ozyr", "-A", "ha"}, "clusterArchitectureIds=ha&pgTypeIds=ozyr"},
  };
  for (const auto& c : cases) {
    // The size recorded before the run lets the check below confirm that this run sent a new
    // request before it reads the last one.
    size_t before = sent().size();
    ASSERT_FALSE(run(c.args)) << c.args.back();
    auto all = sent();
    ASSERT_GT(all.size(), before);
    EXPECT_EQ(all.back().query, c.query) << c.args.back();
  }
}

TEST_F(PostgresTest, EmptyListsAndFailures) {
  on("GET", "/projects/prj%201/pg-types", R"({"data":[]})");
  // An empty list prints the "No ... to show." line in the default table format, while JSON still
  // prints the empty data array.
  ASSERT_FALSE(run({"postgres", "show-types"}));
  EXPECT_EQ(out.str(), "No \"Postgresql Types\" to show.\n");
  out.str("");
  ASSERT_FALSE(run({"postgres", "show-types", "-o", "json"}));
  EXPECT_EQ(out.str(), "{\n\t\"data\": []\n}\n\n");
  run({"postgres", "show-types", "-o", "table"});

  out.str("");
  // A 500 answer makes the command fail without printing anything to out.
  on("GET", "/projects/prj%201/pg-versions", R"({"error":{"message":"boom","reference":"r","status":500}})", 500);
  EXPECT_TRUE(run({"postgres", "show-versions"}));
  EXPECT_EQ(out.str(), "");
  // NoArgs rejects a positional argument and names the full command path in the message.
  EXPECT_EQ(run({"postgres", "show-versions", "extra"}).message(),
            "unknown command \"extra\" for \"skyherd postgres show-versions\"");
  // -P picks the project by name, and an unknown name fails with the list of known names.
  EXPECT_EQ(run({"postgres", "show-types", "-P", "nope"}).message(), "\"nope\" not in project list [\"P1\"]");
}

}  // namespace
}  // namespace skyherd::cmd::postgres
