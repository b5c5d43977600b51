/*
 * Exercises the context renderers end to end: how getHeaderRows turns records and text lists into
 * headers and rows, the light box drawn by DefaultTableRender and WriteTable, the JSON, YAML and
 * XML defaults, and how render picks a mode and a renderer. Small builders make Region records (a
 * tagged ID, a Secret kept out of tables with "-", a numeric Nodes and an optional Owner record)
 * and lists of text lists. Most table cases are checked twice, as a string and streamed, to hold
 * the two paths to the same bytes.
 */
#include "pkg/context/render.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/utf8/utf8.hpp"

namespace skyherd::context {
namespace {

using value::Field;
using value::List;
using value::Members;
using value::Record;
using value::Value;

// Arguments go into the Field aggregate in the order name, key, table, omitted, value; a table tag
// of "-" keeps the field out of every table, and an empty tag gives an empty header, as
// FieldFormsInCells shows.
Field field(std::string name, std::string key, Value v, std::optional<std::string> table = {}, bool omitted = false) {
  return Field{std::move(name), std::move(key), std::move(table), omitted, std::move(v)};
}

// Owner defaults to null, so the Owner cell is empty; Secret is tagged "-" and so shows only in
// the data modes, never in a table.
Value region(std::string id, double nodes, Value owner = {}) {
  return Value(Record{"Region",
                      {field("Id", "id", Value(std::move(id)), "ID"), field("Secret", "secret", Value("s3cr3t"), "-"),
                       field("Nodes", "nodes", Value(nodes)), field("Owner", "owner", std::move(owner))}});
}

// owner("") is a record whose only field is an empty text, so isZero counts it absent and its
// table cell is empty.
Value owner(std::string name) { return Value(Record{"Owner", {field("Name", "name", Value(std::move(name)))}}); }

// getHeaderRows reads such a list as text lists: the first inner list gives the headers and each
// later one a row.
Value texts(std::initializer_list<std::initializer_list<const char*>> rows) {
  List list;
  for (const auto& r : rows) {
    List row;
    for (const char* cell : r) row.emplace_back(cell);
    list.emplace_back(std::move(row));
  }
  return Value(std::move(list));
}

// The error is only flagged, so a failing render still returns whatever was left in `out`.
std::string rendered(const View& view, std::string_view mode) {
  std::string out;
  auto err = render(view, mode, Renderers{}, out);
  EXPECT_FALSE(err) << err.message();
  return out;
}

// Rows whose cells list values one per line (Rows::addLines).
Rows linesRows(std::initializer_list<std::vector<std::vector<std::string>>> rows) {
  // Each cell is added with addLines, so a cell of n entries becomes n lines in the drawn table.
  Rows out;
  for (const auto& row : rows) {
    for (const auto& cell : row) out.addLines(cell);
    out.endRow();
  }
  return out;
}

// Copies every row out, so whole tables compare with EXPECT_EQ.
std::vector<Row> all(const Rows& rows) {
  std::vector<Row> out;
  for (std::size_t r = 0; r < rows.size(); ++r) out.push_back(rows.row(r));
  return out;
}

// Headers come from the first record only (AddRecordRow sets them while the body is empty); the
// null list entry gives no row, 1e6 is formatted as "1e+06", a set owner as "{ann}", and values
// that are neither a record nor a list give neither headers nor rows.
TEST(HeaderRows, FromRecordsAndTextLists) {
  const struct {
    const char* name;
    Value in;
    Row headers;
    std::vector<Row> rows;
  } cases[] = {
      {"record", region("r1", 0), {"ID", "Nodes", "Owner"}, {{"r1", "0", ""}}},
      {"list of records",
       Value(List{region("r1", 3), region("r2", 1e6, owner("ann")), Value(), region("r3", 2.5, owner(""))}),
       {"ID", "Nodes", "Owner"},
       {{"r1", "3", ""}, {"r2", "1e+06", "{ann}"}, {"r3", "2.5", ""}}},
      {"text lists", texts({{"A", "B"}, {"1", "2"}}), {"A", "B"}, {{"1", "2"}}},
      {"header list only", texts({{"A", "B"}}), {"A", "B"}, {}},
      {"empty list", Value(List{}), {}, {}},
      {"null", Value(), {}, {}},
      {"text", Value("x"), {}, {}},
      {"map", Value(Members{{"a", Value(1)}}), {}, {}},
  };
  for (const auto& c : cases) {
    auto [headers, rows] = getHeaderRows(c.in);
    EXPECT_EQ(headers, c.headers) << c.name;
    EXPECT_EQ(all(rows), c.rows) << c.name;
  }
}

// Untagged fields are headed by their name; the list field not marked lines is formatted whole as
// "[a b]", while the marked one joins its entries with line feeds, escaping a line feed inside an
// entry and keeping the empty last entry as a trailing line.
TEST(HeaderRows, FieldFormsInCells) {
  // A list the record shows one entry a line: each entry on its own line, whatever it holds.
  Field lines = field("Lines", "l", Value(List{Value("x\ny"), Value(2), Value("")}));
  lines.lines = true;
  Value rec(Record{
      "R",
      {field("Untagged", "u", Value(true)), field("Empty", "e", Value(1), ""),
       field("Tags", "t", Value(List{Value("a"), Value("b")})), field("Map", "m", Value(Members{{"k", Value("v")}})),
       field("Big", "b", Value(1234567.0)), field("Count", "c", Value(7)), field("Id", "i", Value("t1\nt9")), lines}});
  auto [headers, rows] = getHeaderRows(rec);
  EXPECT_EQ(headers, (Row{"Untagged", "", "Tags", "Map", "Big", "Count", "Id", "Lines"}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.row(0), (Row{"true", "1", "[a b]", "map[k:v]", "1.234567e+06", "7", "t1\\x0at9", "x\\x0ay\n2\n"}));
}

// Name is hidden, so the columns are ID (8, from "region-2") and Nodes (5, from "Nodes"); the
// inner width is 1 + (8+2) + (5+2) = 18, and "Regions" needs only 7+2, so no column widens.
TEST(TableRender, LightBoxWithTitleAndHiddenColumns) {
  std::string out;
  ASSERT_FALSE(DefaultTableRender("Regions", {"ID", "Name", "Nodes"},
                                  {{"r1", "Ohio", "3"}, {"region-2", "Zürich", "10"}}, {"Name"}, out));
  EXPECT_EQ(out,
            "┌──────────────────┐\n"
            "│ Regions          │\n"
            "├──────────┬───────┤\n"
            "│ ID       │ Nodes │\n"
            "├──────────┼───────┤\n"
            "│ r1       │ 3     │\n"
            "│ region-2 │ 10    │\n"
            "└──────────┴───────┘");
}

// "two\nthree" is shown as the 12 characters of "two\\x0athree", which sets the Value width; the
// first row is two lines high because its second cell has two lines.
TEST(TableRender, WithoutTitleAndWithMultiLineCells) {
  // A cell that lists values has a line for each; a line feed inside a value is escaped, so that
  // it starts no line that reads as a row of its own.
  Rows rows;
  rows.addCell("a");
  rows.addLines(std::vector<std::string>{"one", "two\nthree"});
  rows.endRow();
  rows.add({"b\nc", ""});
  std::string out;
  ASSERT_FALSE(DefaultTableRender("", {"Key", "Value"}, rows, {}, out));
  EXPECT_EQ(out,
            "┌────────┬──────────────┐\n"
            "│ Key    │ Value        │\n"
            "├────────┼──────────────┤\n"
            "│ a      │ one          │\n"
            "│        │ two\\x0athree │\n"
            "│ b\\x0ac │              │\n"
            "└────────┴──────────────┘");
}

// Both columns are 1 wide, so the inner width is 1 + 3 + 3 = 7; the title needs 12 + 2 = 14, so
// fitTitle adds 7 to the last column, which becomes 8 wide.
TEST(TableRender, LongTitleWidensTheLastColumn) {
  std::string out;
  ASSERT_FALSE(DefaultTableRender("A long title", {"A", "B"}, {{"1", "2"}}, {}, out));
  EXPECT_EQ(out,
            "┌──────────────┐\n"
            "│ A long title │\n"
            "├───┬──────────┤\n"
            "│ A │ B        │\n"
            "├───┼──────────┤\n"
            "│ 1 │ 2        │\n"
            "└───┴──────────┘");
}

// The column count is the longest of the header and every row, and a missing cell is drawn empty;
// a column past the headers has an empty header name, so hiding "" hides it.
TEST(TableRender, RaggedRowsEmptyCellsAndLineEnds) {
  const struct {
    const char* name;
    std::string title;
    Row headers;
    Rows rows;
    std::vector<std::string> hidden;
    const char* want;
  } cases[] = {
      {"row shorter and row longer than the header",
       "",
       {"A", "B"},
       {{"1"}, {"1", "2", "three"}},
       {},
       "┌───┬───┬───────┐\n"
       "│ A │ B │       │\n"
       "├───┼───┼───────┤\n"
       "│ 1 │   │       │\n"
       "│ 1 │ 2 │ three │\n"
       "└───┴───┴───────┘"},
      {"extra column hidden by the empty name",
       "",
       {"A"},
       {{"1", "x"}},
       {""},
       "┌───┐\n"
       "│ A │\n"
       "├───┤\n"
       "│ 1 │\n"
       "└───┘"},
      {"empty cells and a row without cells",
       "",
       {"A", "B"},
       {{"", ""}, {}},
       {},
       "┌───┬───┐\n"
       "│ A │ B │\n"
       "├───┼───┤\n"
       "│   │   │\n"
       "│   │   │\n"
       "└───┴───┘"},
      {"line ends, wide text and escapes in one row",
       "",
       {"K", "V"},
       linesRows({{{"a", ""}, {"é", "", "ü\x01"}}, {{"b"}, {"c"}}}),
       {},
       "┌───┬───────┐\n"
       "│ K │ V     │\n"
       "├───┼───────┤\n"
       "│ a │ é     │\n"
       "│   │       │\n"
       "│   │ ü\\x01 │\n"
       "│ b │ c     │\n"
       "└───┴───────┘"},
      {"no headers",
       "",
       {},
       {{"x", "yy"}},
       {},
       "┌───┬────┐\n"
       "│ x │ yy │\n"
       "└───┴────┘"},
      {"every column hidden, with a title",
       "Tït",
       {"A"},
       {{"1"}},
       {"A"},
       "┌──┐\n"
       "│ Tït │\n"
       "└──┘"},  // the box as it has always been drawn
      {"every column hidden, without a title", "", {"A"}, {{"1"}}, {"A"}, ""},
  };
  // `out` starts as "stale" to show that DefaultTableRender replaces it rather than appending,
  // including with the empty text of a fully hidden table.
  for (const auto& c : cases) {
    std::string out = "stale";
    ASSERT_FALSE(DefaultTableRender(c.title, c.headers, c.rows, c.hidden, out));
    EXPECT_EQ(out, c.want) << c.name;
    std::ostringstream streamed;
    WriteTable(c.title, c.headers, c.rows, c.hidden, streamed);
    EXPECT_EQ(streamed.str(), c.want) << c.name;
  }
}

// 20000 rows pass kParallelRows (8192), so the measure and write runs go to parallel::Ordered on
// several workers, and more than three 64 KiB pieces reach the stream; row 19997 holds the widest
// Notes cell, so a width taken only from early runs would show up here.
TEST(TableRender, StreamedInPiecesAsTheStringForm) {
  // Plain rows, multi-line and escaped cells, a hidden column and a long title, well over one
  // piece of output and long enough to be measured and written on several threads; the widest
  // cells come last.
  Rows rows;
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    rows.addCell("project-" + n);
    if (i % 7 == 0)
      rows.addLines(std::vector<std::string>{"Zürich", "line " + n});
    else
      rows.addCell("plain " + n);
    rows.addCell("hidden" + n);
    rows.addCell(i % 11 == 0 ? "\x1b[2J" : std::string(i == 19997 ? 40 : i % 13, 'x'));
    rows.endRow();
  }
  const Row headers{"ID", "Name", "Secret", "Notes"};
  const std::vector<std::string> hidden{"Secret"};
  std::string whole;
  ASSERT_FALSE(DefaultTableRender("Projects in a rather long title", headers, rows, hidden, whole));
  ASSERT_GT(whole.size(), 3u * 64 * 1024);
  std::ostringstream streamed;
  WriteTable("Projects in a rather long title", headers, rows, hidden, streamed);
  EXPECT_TRUE(streamed.str() == whole);
  // Every line is as wide as the widest cell makes the table.
  std::istringstream lines(whole);
  std::size_t first = 0, uneven = 0;
  // getline drops each '\n', so each line's rune count is its drawn width, which must equal the
  // top rule's.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t width = utf8::runeCount(line);
    if (first == 0) first = width;
    if (width != first) ++uneven;
  }
  EXPECT_EQ(uneven, 0u);
  EXPECT_NE(whole.find(" " + std::string(40, 'x') + " │\n"), std::string::npos) << "a late row sets Notes' width";

  // render() to a stream takes the same path for table views, the no-rows text included.
  List list;
  // 2000 records stay under the parallel threshold; Owner is hidden, and the empty list runs the
  // stream path's no-rows text against the string path's.
  for (int i = 0; i < 2000; ++i) list.push_back(region("region-" + std::to_string(i), i, owner(i % 3 ? "ann" : "")));
  for (const Value& data : {Value(std::move(list)), Value(List{})}) {
    View view{data, {}, "Regions", {"Owner"}, ""};
    std::ostringstream out;
    ASSERT_FALSE(render(view, "table", Renderers{}, out));
    EXPECT_TRUE(out.str() == rendered(view, "table"));
  }
}

TEST(TableRender, ServiceTextCannotSteerTheTerminal) {
  const struct {
    std::string cell, shown;
  } cases[] = {
      {"\x1b[2Jwiped", "\\x1b[2Jwiped"},
      {"bell\x07", "bell\\x07"},
      {"a\rb", "a\\x0db"},
      {"a\nb", "a\\x0ab"},
      {"x\xe2\x80\xaey", "x\\u202ey"},
      {"\xc2\x9b"
       "1m",
       "\\u009b1m"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(DefaultTableRender("T\x1b]0;t\x07", {"K"}, {{c.cell}}, {}, out));
    EXPECT_NE(out.find("│ T\\x1b]0;t\\x07"), std::string::npos) << out;
    EXPECT_NE(out.find("│ " + c.shown), std::string::npos) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  }
  // The data modes keep the text exact.
  View view{Value(List{region("r\x1b[2J", 3)}), {}, "Regions", {}, ""};
  EXPECT_NE(rendered(view, "json").find(R"("id": "r\u001b[2J")"), std::string::npos);
}

// The view's JSON is set yet the table still shows Data, since withTable reads only Table or Data.
TEST(Render, TableModeShowsDataAndNoRowsText) {
  View view{Value(List{region("r1", 3)}), Value("json only"), "Regions", {}, ""};
  EXPECT_EQ(rendered(view, "table"),
            "┌────────────────────┐\n"
            "│ Regions            │\n"
            "├────┬───────┬───────┤\n"
            "│ ID │ Nodes │ Owner │\n"
            "├────┼───────┼───────┤\n"
            "│ r1 │ 3     │       │\n"
            "└────┴───────┴───────┘");

  // An empty list, null and a header-only text list all give zero rows; the title goes through %q,
  // so its quotes are escaped inside the message.
  for (const Value& empty : {Value(List{}), Value(), texts({{"A", "B"}})}) {
    View none{empty, {}, "Clusters \"x\"", {}, ""};
    EXPECT_EQ(rendered(none, "table"), "No \"Clusters \\\"x\\\"\" to show.");
  }
}

// The view's own OutputMode "table" wins over the passed "json", so a box comes out.
TEST(Render, ModeChoiceAndUnknownMode) {
  View view{Value(List{region("r1", 3)}), {}, "Regions", {}, "table"};
  EXPECT_EQ(rendered(view, "json").substr(0, 3), "┌");  // the view's own mode wins

  View plain{Value("x"), {}, "T", {}, ""};
  std::string out = "untouched";
  // "csv" matches no mode, so the error names it and `out` keeps its earlier text.
  auto err = render(plain, "csv", Renderers{}, out);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "not support \"csv\" format");
  EXPECT_EQ(out, "untouched");
  EXPECT_TRUE(render(plain, "JSON", Renderers{}, out));  // modes are case-sensitive
}

// In json, yaml and xml the view's JSON replaces Data; only the XML form escapes <, & and >.
TEST(Render, JSONReplacesDataOutsideTheTable) {
  View view{Value(List{region("r1", 3)}), Value(Members{{"answer", Value("<a&b>")}}), "Regions", {}, ""};
  EXPECT_EQ(rendered(view, "json"), "{\n\t\"answer\": \"<a&b>\"\n}\n");
  EXPECT_EQ(rendered(view, "yaml"), "answer: <a&b>\n");
  EXPECT_EQ(rendered(view, "xml"), "<Regions>\n  <answer>&lt;a&amp;b&gt;</answer>\n</Regions>");

  // A present JSON that holds null still replaces Data.
  View nullJson{Value(List{region("r1", 3)}), Value(), "Regions", {}, ""};
  // A present JSON holding null takes the null branch of DefaultJSONRender, which gives "[]" with
  // no line end.
  EXPECT_EQ(rendered(nullJson, "json"), "[]");
}

// Replaced renderers fail isDefault, so the string path calls them; the table one gets 3 headers
// (Secret is left out), 2 rows and 1 hidden name.
TEST(Render, CustomRenderersAreUsed) {
  Renderers r;
  r.table = [](const std::string& title, const Row& headers, const Rows& rows, const std::vector<std::string>& hidden,
               std::string& out) {
    out = title + ":" + std::to_string(headers.size()) + "x" + std::to_string(rows.size()) + ":" +
          std::to_string(hidden.size());
    return errors::Error();
  };
  r.json = [](const Value&, std::string&) { return errors::New("json failed"); };
  View view{Value(List{region("r1", 3), region("r2", 4)}), {}, "T", {"ID"}, ""};
  std::string out;
  ASSERT_FALSE(render(view, "table", r, out));
  EXPECT_EQ(out, "T:3x2:1");
  EXPECT_EQ(render(view, "json", r, out).message(), "json failed");
}

// Only a null value gives "[]" without a line end; an empty list is encoded and gets "\n" added.
TEST(JSONRender, NullAndEmptyLists) {
  const struct {
    Value in;
    const char* want;
  } cases[] = {
      {Value(), "[]"},
      {Value(List{}), "[]\n"},
      {Value(Members{}), "{}\n"},
      {region("r1", 2, owner("a<b")),
       "{\n\t\"id\": \"r1\",\n\t\"secret\": \"s3cr3t\",\n\t\"nodes\": 2,\n\t\"owner\": {\n"
       "\t\t\"name\": \"a<b\"\n\t}\n}\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(DefaultJSONRender(c.in, out));
    EXPECT_EQ(out, c.want);
  }
}

// The JSON encoder refuses a non-finite number, and YAML, written through the same JSON form,
// fails on NaN as well.
TEST(JSONRender, EncodingErrorIsReturned) {
  std::string out;
  EXPECT_EQ(DefaultJSONRender(Value(List{Value(std::numeric_limits<double>::infinity())}), out).message(),
            "json: unsupported value: +Inf");
  EXPECT_TRUE(DefaultYAMLRender(Value(std::numeric_limits<double>::quiet_NaN()), out));
}

// YAML keys are sorted, the field marked omitted is left out, 2.0 is written as 2, and the text
// "true" is quoted so that it does not read back as a boolean.
TEST(YAMLRender, ThroughTheJSONForm) {
  Value rec(Record{"Cluster",
                   {field("Name", "name", Value("c1")), field("Unset", "unset", Value(), {}, true),
                    field("Size", "size", Value(2.0)), field("Ratio", "ratio", Value(0.5)),
                    field("Tags", "tags", Value(List{Value("a"), Value("true")})),
                    field("Owner", "owner", owner("ann")), field("Empty", "empty", Value(List{}))}});
  const struct {
    Value in;
    const char* want;
  } cases[] = {
      {Value(), "-"},
      {rec, "empty: []\nname: c1\nowner:\n  name: ann\nratio: 0.5\nsize: 2\ntags:\n- a\n- \"true\"\n"},
      {Value(List{owner("a"), owner("b")}), "- name: a\n- name: b\n"},
      {Value(List{}), "[]\n"},
      {Value("plain"), "plain\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(DefaultYAMLRender(c.in, out));
    EXPECT_EQ(out, c.want);
  }
}

TEST(YAMLRender, StreamedFromTheModelOrTheValue) {
  // Wraps the value in `levels` two-entry lists, so 1001 levels go past the writer's depth limit
  // and give "exceeded max depth".
  auto nested = [](int levels) {
    Value v(List{});
    for (int i = 0; i < levels; ++i) v = Value(List{v, Value(1.0)});
    return v;
  };
  Value listing(
      List{region("r10", 2, owner("x: y")), region("r9", 1e21), Value(Members{{"b", Value()}, {"a", Value()}})});
  const struct {
    const char* name;
    Value in;
    std::string want;
    std::string error;
  } cases[] = {
      {"listing", listing,
       "- id: r10\n  nodes: 2\n  owner:\n    name: 'x: y'\n  secret: s3cr3t\n- id: r9\n  nodes: 1e+21\n  owner: null\n"
       "  secret: s3cr3t\n- a: null\n  b: null\n",
       ""},
      {"null", Value(), "-", ""},
      {"not finite, first in the JSON order",
       Value(Members{{"a10", Value(std::numeric_limits<double>::quiet_NaN())},
                     {"a9", Value(-std::numeric_limits<double>::infinity())}}),
       "", "json: unsupported value: NaN"},
      {"too deep", nested(1001), "", "exceeded max depth"},
  };
  // Each case runs through DefaultYAMLRender, then streamed from a Model (finite is false, so the
  // checking pass runs) and from the view's JSON; on an error the text is left as it was and
  // nothing reaches the stream.
  for (const auto& c : cases) {
    std::string text = "untouched";
    const auto err = DefaultYAMLRender(c.in, text);
    EXPECT_EQ(err.message(), c.error) << c.name;
    EXPECT_EQ(text, c.error.empty() ? c.want : "untouched") << c.name;
    for (const bool model : {true, false}) {
      View view{Value(List{}), {}, "T", {}, ""};
      if (model)
        view.Model = Answer{[v = c.in](value::Sink& w) { value::WriteTo(w, v); }, [v = c.in] { return v; }};
      else
        view.JSON = c.in;
      std::ostringstream out;
      EXPECT_EQ(render(view, "yaml", Renderers{}, out).message(), c.error) << c.name;
      EXPECT_EQ(out.str(), c.want) << c.name << (model ? ", model" : ", value");
    }
  }
}

// Record values go through EncodeRecords, everything else through EncodeTree under the root: "-id"
// becomes an attribute and "#text" the element's text, list entries repeat the element, and map
// keys come out sorted; a null Owner and the omitted field give no element, and a record holding a
// map turns EncodeRecords' failure into ">UNKNOWN".
TEST(XMLRender, Forms) {
  Value withMap(Record{"Holder", {field("Labels", "labels", Value(Members{{"a", Value("b")}}))}});
  const struct {
    const char* name;
    Value in;
    const char* want;
  } cases[] = {
      {"null", Value(), "<Title/>"},
      {"empty text", Value(""), "<Title/>"},
      {"text", Value("a<b"), "<Title>a&lt;b</Title>"},
      {"number", Value(1e6), "<Title>1e+06</Title>"},
      {"bool", Value(true), "<Title>true</Title>"},
      {"empty list", Value(List{}), "<Title/>"},
      {"empty map", Value(Members{}), "<Title/>"},
      {"map",
       Value(Members{{"z", Value("1")},
                     {"a", Value(Members{{"-id", Value("7")}, {"#text", Value("t")}})},
                     {"list", Value(List{Value(1), Value(2)})},
                     {"nested", Value(Members{{"k", Value("v")}, {"e", Value("")}})},
                     {"nil", Value()}}),
       "<Title>\n  <a id=\"7\">t</a>\n  <list>1</list>\n  <list>2</list>\n  <nested>\n"
       "    <e/>\n    <k>v</k>\n  </nested>\n  <nil/>\n  <z>1</z>\n</Title>"},
      {"generic list",
       Value(List{Value("x"), Value(Members{{"one", Value(1)}}), Value(Members{{"a", Value(1)}, {"b", Value(2)}})}),
       "<Title>\n  <element>x</element>\n  <one>1</one>\n  <element>\n    <a>1</a>\n"
       "    <b>2</b>\n  </element>\n</Title>"},
      {"record", region("r'1", 1234567, owner("ann")),
       "<Region>\n  <Id>r&#39;1</Id>\n  <Secret>s3cr3t</Secret>\n  <Nodes>1.234567e+06</Nodes>\n"
       "  <Owner>\n    <Name>ann</Name>\n  </Owner>\n</Region>"},
      {"records with absent reference and list field",
       Value(List{region("r1", 1), Value(Record{"Tagged",
                                                {field("Tags", "tags", Value(List{Value("a"), Value("b")})),
                                                 field("Empty", "empty", Value("")),
                                                 field("Skipped", "skipped", Value("x"), {}, true)}})}),
       "<Region>\n  <Id>r1</Id>\n  <Secret>s3cr3t</Secret>\n  <Nodes>1</Nodes>\n</Region>\n"
       "<Tagged>\n  <Tags>a</Tags>\n  <Tags>b</Tags>\n  <Empty></Empty>\n</Tagged>"},
      {"empty record", Value(Record{"Empty", {}}), "<Empty></Empty>"},
      {"record holding a map", withMap, ">UNKNOWN"},
  };
  for (const auto& c : cases) {
    std::string out;
    ASSERT_FALSE(DefaultXMLRender(c.in, "Title", out));
    EXPECT_EQ(out, c.want) << c.name;
  }
}

}  // namespace
}  // namespace skyherd::context
