#include "pkg/context/render.hpp"

#include <algorithm>
#include <ostream>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/fmt/utf8.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/xml/writer.hpp"
#include "platform/yaml/emitter.hpp"

namespace skyherd::context {

namespace {

using value::Value;

// ---- Table ---------------------------------------------------------------------------------

// Line `l` of a cell's text (lines end at '\n'); empty past its last line.
std::string_view lineAt(std::string_view text, std::size_t l) {
  for (; l > 0; --l) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

// A line as the terminal may show it (fmt::Printable); plain printable ASCII is shown as it is.
std::string_view shown(std::string_view line, std::string& scratch) {
  if (std::all_of(line.begin(), line.end(), [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; })) return line;
  scratch = fmt::Printable(line);
  return scratch;
}

std::size_t lineCount(std::string_view text) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(width - std::min(width, fmt::runeCount(text)), ' ');
}

// The rows are read where they are: the table keeps views of their cells.
class Table {
 public:
  Table(const Row& headers, const std::vector<Row>& rows, const std::vector<std::string>& hidden)
      : header_(headers), rows_(rows) {
    std::size_t columns = headers.size();
    for (const auto& r : rows) columns = std::max(columns, r.size());
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string header = c < headers.size() ? headers[c] : "";
      if (std::find(hidden.begin(), hidden.end(), header) == hidden.end()) visible_.push_back(c);
    }
    widths_.assign(visible_.size(), 0);
    if (!headers.empty()) measure(headers);
    for (const auto& r : rows) measure(r);
  }

  // Widens the last column until a title of `width` runes fits into the top row.
  void fitTitle(std::size_t width) {
    const std::size_t inner = innerWidth();
    if (!widths_.empty() && width + 2 > inner) widths_.back() += width + 2 - inner;
  }

  // Width between the outer borders.
  std::size_t innerWidth() const {
    std::size_t w = widths_.empty() ? 0 : widths_.size() - 1;
    for (auto cw : widths_) w += cw + 2;
    return w;
  }

  bool empty() const { return visible_.empty(); }

  std::string rule(std::string_view left, std::string_view mid, std::string_view right) const {
    std::string out(left);
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      if (c > 0) out += mid;
      out += repeat("─", widths_[c] + 2);
    }
    return out + std::string(right);
  }

  bool hasHeader() const { return !header_.empty(); }
  void appendHeader(std::string& out) const { appendRow(out, header_); }
  void appendRows(std::string& out) const {
    for (const auto& r : rows_) appendRow(out, r);
  }

 private:
  std::string_view cell(const Row& row, std::size_t i) const {
    const std::size_t c = visible_[i];
    return c < row.size() ? std::string_view(row[c]) : std::string_view();
  }

  void measure(const Row& row) {
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      const std::string_view text = cell(row, i);
      std::string scratch;
      for (std::size_t l = 0, n = lineCount(text); l < n; ++l)
        widths_[i] = std::max(widths_[i], fmt::runeCount(shown(lineAt(text, l), scratch)));
    }
  }

  void appendRow(std::string& out, const Row& row) const {
    std::size_t height = 1;
    for (std::size_t i = 0; i < visible_.size(); ++i) height = std::max(height, lineCount(cell(row, i)));
    std::string scratch;
    for (std::size_t l = 0; l < height; ++l) {
      out += "\n│";
      for (std::size_t i = 0; i < visible_.size(); ++i) {
        out += ' ';
        appendPadded(out, shown(lineAt(cell(row, i), l), scratch), widths_[i]);
        out += " │";
      }
    }
  }

  const Row& header_;
  const std::vector<Row>& rows_;
  std::vector<std::size_t> visible_;
  std::vector<std::size_t> widths_;
};

// ---- Rows of records ---------------------------------------------------------------------------

bool isZero(const Value& v) {
  using Kind = Value::Kind;
  switch (v.kind()) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return !v.asBool();
    case Kind::Int:
      return v.asInt() == 0;
    case Kind::Number:
      return v.asNumber() == 0;
    case Kind::String:
      return v.asString().empty();
    case Kind::List:
    case Kind::Map:
      return false;
    case Kind::Record:
      return std::all_of(v.asRecord().fields.begin(), v.asRecord().fields.end(),
                         [](const value::Field& f) { return isZero(f.value); });
  }
  return false;
}

bool inTable(const value::Field& f) { return !f.table || *f.table != "-"; }

Row getHeaders(const value::Record& r) {
  Row headers;
  for (const auto& f : r.fields)
    if (inTable(f)) headers.push_back(f.table ? *f.table : f.name);
  return headers;
}

Row getRow(const value::Record& r) {
  Row row;
  for (const auto& f : r.fields) {
    if (!inTable(f)) continue;
    const bool absent = f.value.isNull() || (f.value.isRecord() && isZero(f.value));
    row.push_back(absent ? "" : fmt::FormatValue(f.value));
  }
  return row;
}

bool isTextLists(const value::List& list) { return !list.empty() && list.front().isList(); }

Row textRow(const Value& v) {
  Row row;
  for (const auto& cell : v.asList()) row.push_back(cell.isString() ? cell.asString() : fmt::FormatValue(cell));
  return row;
}

}  // namespace

std::pair<Row, std::vector<Row>> getHeaderRows(const value::Value& v) {
  Row headers;
  std::vector<Row> rows;
  if (v.isRecord()) {
    rows.push_back(getRow(v.asRecord()));
    return {getHeaders(v.asRecord()), std::move(rows)};
  }
  if (!v.isList()) return {};
  const auto& list = v.asList();
  if (isTextLists(list)) {
    for (std::size_t i = 1; i < list.size(); ++i) rows.push_back(textRow(list[i]));
    return {textRow(list.front()), std::move(rows)};
  }
  for (const auto& item : list) {
    if (!item.isRecord()) continue;  // absent references give no row
    if (rows.empty()) headers = getHeaders(item.asRecord());
    rows.push_back(getRow(item.asRecord()));
  }
  return {std::move(headers), std::move(rows)};
}

errors::Error DefaultTableRender(const std::string& rawTitle, const Row& headers, const std::vector<Row>& rows,
                                 const std::vector<std::string>& hiddenColumns, std::string& out) {
  Table table(headers, rows, hiddenColumns);
  std::string text;
  const std::string title = fmt::Printable(rawTitle);
  if (!title.empty()) {
    table.fitTitle(fmt::runeCount(title));
    const std::size_t inner = table.innerWidth();
    text += "┌" + repeat("─", std::max<std::size_t>(inner, 2)) + "┐\n│ ";
    appendPadded(text, title, std::max<std::size_t>(inner, 2) - 2);
    text += " │";
    if (table.empty()) {
      out = text + "\n└" + repeat("─", std::max<std::size_t>(inner, 2)) + "┘";
      return {};
    }
    text += "\n" + table.rule("├", "┬", "┤");
  } else if (table.empty()) {
    out.clear();
    return {};
  } else {
    text += table.rule("┌", "┬", "┐");
  }
  if (table.hasHeader()) {
    table.appendHeader(text);
    text += "\n" + table.rule("├", "┼", "┤");
  }
  table.appendRows(text);
  text += "\n" + table.rule("└", "┴", "┘");
  out = std::move(text);
  return {};
}

errors::Error DefaultJSONRender(const value::Value& v, std::string& out) {
  std::string text;
  if (auto err = json::encode(v, {"\t", false}, text)) return err;
  out = text == "null" ? "[]" : text + "\n";
  return {};
}

namespace {

// Writes a document as YAML (to `out` in pieces when given, else into `text`) after a pass that
// writes nothing and proves it writable, so that a failure writes nothing. A lone null is "-".
errors::Error writeYAML(const std::function<void(value::Sink&)>& writeAll, std::string& text, std::ostream* out) {
  yaml::Writer check = yaml::Writer::Checker();
  writeAll(check);
  if (check.tooDeep()) return errors::Make<json::DepthError>();
  if (check.failed()) return errors::New(check.failure());
  if (check.nullDocument()) {
    text = "-";
    if (out) *out << text;
    return {};
  }
  text.clear();
  if (!out) {
    yaml::Writer w(text);
    writeAll(w);
    return {};
  }
  yaml::Writer w(text, *out);
  writeAll(w);
  w.flush();
  return {};
}

}  // namespace

errors::Error DefaultYAMLRender(const value::Value& v, std::string& out) {
  std::string text;
  if (auto err = writeYAML([&v](value::Sink& w) { value::WriteTo(w, v); }, text, nullptr)) return err;
  out = std::move(text);
  return {};
}

errors::Error DefaultXMLRender(const value::Value& v, const std::string& root, std::string& out) {
  const bool records = v.isRecord() || (v.isList() && !v.asList().empty() &&
                                        std::all_of(v.asList().begin(), v.asList().end(), [](const Value& item) {
                                          return item.isRecord() || item.isNull();
                                        }));
  std::string text;
  if (records) {
    if (!xml::EncodeRecords(v, text)) text = ">UNKNOWN";
  } else if (!(v.isList() && v.asList().empty())) {
    text = xml::EncodeTree(v, root);
  }
  out = text.empty() ? "<" + root + "/>" : std::move(text);
  return {};
}

const std::vector<std::string>& OutputModes() {
  static const std::vector<std::string> modes{"table", "json", "yaml", "xml"};
  return modes;
}

value::Value JSONData(const View& view) {
  if (view.JSON) return *view.JSON;
  if (view.Model) return view.Model.value();
  return view.Data;
}

namespace {

template <class F>
bool isDefault(const std::function<F>& renderer, F* fallback) {
  auto* f = renderer.template target<F*>();
  return f && *f == fallback;
}

// The json mode of the default renderer, written in pieces: a pass that writes nothing first
// proves every number writable, so that a failure prints nothing.
errors::Error streamJSON(const View& view, std::ostream& out) {
  const bool model = view.Model && !view.JSON;
  const Value data = model ? Value() : JSONData(view);
  if (!model && data.isNull()) {
    out << "[]";
    return {};
  }
  auto writeAll = [&](value::Sink& w) {
    if (model)
      view.Model.write(w);
    else
      value::WriteTo(w, data);
  };
  std::string text;
  json::Writer check = json::Writer::Checker(text);
  writeAll(check);
  if (check.failed()) return errors::New(check.failure());
  json::Writer w(text, {"\t", false}, out);
  writeAll(w);
  w.flush();
  out << '\n';
  return {};
}

// The yaml mode of the default renderer, written in pieces (a model straight from itself).
errors::Error streamYAML(const View& view, std::ostream& out) {
  const bool model = view.Model && !view.JSON;
  const Value data = model ? Value() : JSONData(view);
  std::string text;
  return writeYAML(
      [&](value::Sink& w) {
        if (model)
          view.Model.write(w);
        else
          value::WriteTo(w, data);
      },
      text, &out);
}

}  // namespace

errors::Error render(const View& view, std::string_view mode, const Renderers& renderers, std::ostream& out) {
  const std::string_view chosen = view.OutputMode.empty() ? mode : view.OutputMode;
  if (chosen == "json" && isDefault(renderers.json, DefaultJSONRender)) return streamJSON(view, out);
  if (chosen == "yaml" && isDefault(renderers.yaml, DefaultYAMLRender)) return streamYAML(view, out);
  std::string text;
  if (auto err = render(view, mode, renderers, text)) return err;
  out << text;
  return {};
}

errors::Error render(const View& view, std::string_view mode, const Renderers& renderers, std::string& out) {
  const std::string_view chosen = view.OutputMode.empty() ? mode : view.OutputMode;
  if (chosen == "json") return renderers.json(JSONData(view), out);
  if (chosen == "yaml") return renderers.yaml(JSONData(view), out);
  if (chosen == "xml") return renderers.xml(JSONData(view), view.Title, out);
  if (chosen == "table") {
    auto [headers, rows] = getHeaderRows(view.Data);
    if (rows.empty()) {
      out = fmt::Sprintf("No %q to show.", view.Title);
      return {};
    }
    return renderers.table(view.Title, headers, rows, view.HiddenColumns, out);
  }
  return fmt::Errorf(UnsupportedFormat, mode);
}

}  // namespace skyherd::context
