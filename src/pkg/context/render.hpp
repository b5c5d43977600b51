#pragma once
// Rendering of a View in the four output modes: table, json, yaml and xml.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/context/rows.hpp"
#include "platform/errors/error.hpp"
#include "platform/json/writer.hpp"
#include "platform/value/value.hpp"

namespace skyherd::context {

// A wire model shown in the json, yaml and xml modes. The json and yaml modes write it straight
// from the model, with no value tree on the way.
struct Answer {
  std::function<void(value::Sink&)> write;  // its JSON form
  std::function<value::Value()> value;      // its value tree (xml mode, replaced renderers)
  // Read from an answer's text: its numbers are finite, its nesting within the reader's limit
  // and it is not null, so it is written without a checking pass first (which would read a
  // streamed answer twice).
  bool finite = false;
  explicit operator bool() const { return static_cast<bool>(write); }
};

// A table made by the command itself, row by row.
struct TableRows {
  Row Headers;
  Rows Body;
};

// What a command hands to Print.
struct View {
  value::Value Data{};                       // what the table shows: record(s) or text lists
  std::optional<value::Value> JSON{};        // when present, replaces Data in json, yaml and xml
  std::string Title{};                       // table title, "No %q to show." name, XML root
  std::vector<std::string> HiddenColumns{};  // table headers not to show
  std::string OutputMode{};                  // when not empty, overrides the context's mode
  Answer Model{};                            // when set (and JSON is not), replaces Data as JSON does
  std::optional<TableRows> Table{};          // when set, the table shown in place of Data's
};

// Renderers: each writes the whole text into `out` or returns an error.
using TableRender = std::function<errors::Error(const std::string& title, const Row& headers, const Rows& rows,
                                                const std::vector<std::string>& hiddenColumns, std::string& out)>;
using JSONRender = std::function<errors::Error(const value::Value& v, std::string& out)>;
using YAMLRender = std::function<errors::Error(const value::Value& v, std::string& out)>;
using XMLRender = std::function<errors::Error(const value::Value& v, const std::string& root, std::string& out)>;

// A light single-line box: title row (when not empty), header row, a rule under the header and
// one line per row; columns whose header is hidden are left out. No line end at the end.
errors::Error DefaultTableRender(const std::string& title, const Row& headers, const Rows& rows,
                                 const std::vector<std::string>& hiddenColumns, std::string& out);
// As DefaultTableRender, writing to `out` in pieces as the text is made (the columns are
// measured first). The same bytes.
void WriteTable(const std::string& title, const Row& headers, const Rows& rows,
                const std::vector<std::string>& hiddenColumns, std::ostream& out);
// Tab-indented JSON without HTML escaping and with a line end; null gives "[]" alone.
errors::Error DefaultJSONRender(const value::Value& v, std::string& out);
// YAML of the JSON form (JSON keys, omitted fields left out, map keys sorted); null gives "-".
errors::Error DefaultYAMLRender(const value::Value& v, std::string& out);
// XML under the root name (generic values) or as record elements; empty gives "<root/>".
errors::Error DefaultXMLRender(const value::Value& v, const std::string& root, std::string& out);

// The four renderers of an output controller, each replaceable.
struct Renderers {
  TableRender table = DefaultTableRender;
  JSONRender json = DefaultJSONRender;
  YAMLRender yaml = DefaultYAMLRender;
  XMLRender xml = DefaultXMLRender;
};

// The view's JSON when present, else its Model's value tree when set, else its Data.
value::Value JSONData(const View& view);

// Table headers and rows of a value: a list of text lists (first list = headers), a record
// (one row) or a list of records (one row per element); anything else gives neither.
std::pair<Row, Rows> getHeaderRows(const value::Value& v);
// Adds a record as a row of the table, the first one also giving its headings.
void AddRecordRow(const value::Record& r, TableRows& table);

// The output modes, in the order that help and completion list them.
const std::vector<std::string>& OutputModes();
// The refusal of an output mode that is none of OutputModes, with the mode for %q.
inline constexpr std::string_view UnsupportedFormat = "not support %q format";

// Renders the view in its own OutputMode, else in `mode` (the context's output mode). Fails
// with "not support %q format" (naming `mode`) for a mode that is none of the four.
errors::Error render(const View& view, std::string_view mode, const Renderers& renderers, std::string& out);
// As render, writing to `out` as the text is made. Nothing is written when it fails.
errors::Error render(const View& view, std::string_view mode, const Renderers& renderers, std::ostream& out);

}  // namespace skyherd::context
