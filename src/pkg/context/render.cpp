#include "pkg/context/render.hpp"

#include <algorithm>
#include <ostream>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/parallel/parallel.hpp"
#include "platform/utf8/utf8.hpp"
#include "platform/xml/writer.hpp"
#include "platform/yaml/emitter.hpp"

namespace skyherd::context {

namespace {

using value::Value;

// ---- Table ---------------------------------------------------------------------------------

// A cell's lines one after the other (lines end at '\n'); empty past its last line.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  std::string_view next() {
    if (done_) return {};
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      done_ = true;
      return rest_;
    }
    const std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return line;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// A line as the terminal may show it (fmt::Printable); plain printable ASCII is shown as it is.
std::string_view shown(std::string_view line, std::string& scratch) {
  if (Rows::plainText(line)) return line;
  scratch = fmt::Printable(line);
  return scratch;
}

std::size_t lineCount(std::string_view text) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

void appendRepeated(std::string& out, std::string_view s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out += s;
}

void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(width - std::min(width, utf8::runeCount(text)), ' ');
}

// The size of the pieces that a streamed table is written in.
constexpr std::size_t kPiece = 64 * 1024;

// Long tables are measured and written a run of rows at a time, on several threads: runs of
// widths are small, runs of text are kept short.
constexpr std::size_t kMeasureRows = 1024;
constexpr std::size_t kWriteRows = 128;
constexpr std::size_t kParallelRows = 8 * 1024;

// The rows are read where they are: the table keeps their store and the widths of the shown
// columns, measured once.
class Table {
 public:
  Table(const Row& headers, const Rows& rows, const std::vector<std::string>& hidden)
      : rows_(rows), hasHeader_(!headers.empty()) {
    header_.add(headers);
    std::size_t columns = headers.size();
    for (std::size_t r = 0; r < rows.size(); ++r) columns = std::max(columns, rows.cellCount(r));
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string_view header = c < headers.size() ? std::string_view(headers[c]) : std::string_view();
      if (std::find(hidden.begin(), hidden.end(), header) == hidden.end()) visible_.push_back(c);
    }
    widths_.assign(visible_.size(), 0);
    if (hasHeader_) measure(header_, 0, widths_);
    inRuns<std::vector<std::size_t>>(
        kMeasureRows,
        [this](std::size_t begin, std::size_t end) {
          std::vector<std::size_t> widths(visible_.size(), 0);
          for (std::size_t r = begin; r < end; ++r) measure(rows_, r, widths);
          return widths;
        },
        [this](const std::vector<std::size_t>& widths) {
          for (std::size_t i = 0; i < widths.size(); ++i) widths_[i] = std::max(widths_[i], widths[i]);
        });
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

  // Appends a rule across the columns.
  void appendRule(std::string& out, std::string_view left, std::string_view mid, std::string_view right) const {
    out += left;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      if (c > 0) out += mid;
      appendRepeated(out, "─", widths_[c] + 2);
    }
    out += right;
  }

  bool hasHeader() const { return hasHeader_; }
  void appendHeader(std::string& out) const { appendRow(out, header_, 0); }
  // Appends the rows; with a stream, hands the text over to it each time a piece is full.
  void appendRows(std::string& out, std::ostream* stream) const {
    if (!stream) {
      for (std::size_t r = 0; r < rows_.size(); ++r) appendRow(out, rows_, r);
      return;
    }
    inRuns<std::string>(
        kWriteRows,
        [this](std::size_t begin, std::size_t end) {
          std::string piece;
          for (std::size_t r = begin; r < end; ++r) appendRow(piece, rows_, r);
          return piece;
        },
        [&out, stream](const std::string& piece) {
          out += piece;
          if (out.size() >= kPiece) {
            stream->write(out.data(), static_cast<std::streamsize>(out.size()));
            out.clear();
          }
        });
  }

 private:
  // r = work(begin, end) for the runs of `run` rows, on several threads for a long table; take(r) for
  // each on this thread, in order.
  template <class R, class Work, class Take>
  void inRuns(std::size_t run, Work&& work, Take&& take) const {
    const std::size_t n = rows_.size();
    const unsigned threads = n >= kParallelRows ? parallel::Workers() : 1;
    parallel::Ordered<R>((n + run - 1) / run, threads,
                         [&](std::size_t k) { return work(k * run, std::min(n, (k + 1) * run)); },
                         [&](std::size_t, R& r) { take(r); });
  }

  void measure(const Rows& rows, std::size_t r, std::vector<std::size_t>& widths) const {
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      const std::size_t c = visible_[i];
      const std::string_view text = rows.cell(r, c);
      if (rows.plain(r, c)) {
        widths[i] = std::max(widths[i], text.size());
        continue;
      }
      std::string scratch;
      Lines lines(text);
      for (std::size_t l = 0, n = lineCount(text); l < n; ++l)
        widths[i] = std::max(widths[i], utf8::runeCount(shown(lines.next(), scratch)));
    }
  }

  void appendRow(std::string& out, const Rows& rows, std::size_t r) const {
    bool plain = true;
    for (std::size_t i = 0; plain && i < visible_.size(); ++i) plain = rows.plain(r, visible_[i]);
    if (plain) {  // one line of cells shown as they are
      out += "\n│";
      for (std::size_t i = 0; i < visible_.size(); ++i) {
        const std::string_view text = rows.cell(r, visible_[i]);
        out += ' ';
        out += text;
        out.append(widths_[i] - text.size() + 1, ' ');
        out += "│";
      }
      return;
    }
    std::size_t height = 1;
    std::vector<Lines> cells;
    cells.reserve(visible_.size());
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      const std::string_view text = rows.cell(r, visible_[i]);
      if (!rows.plain(r, visible_[i])) height = std::max(height, lineCount(text));
      cells.emplace_back(text);
    }
    std::string scratch;
    for (std::size_t l = 0; l < height; ++l) {
      out += "\n│";
      for (std::size_t i = 0; i < visible_.size(); ++i) {
        out += ' ';
        appendPadded(out, shown(cells[i].next(), scratch), widths_[i]);
        out += " │";
      }
    }
  }

  const Rows& rows_;
  Rows header_;
  bool hasHeader_;
  std::vector<std::size_t> visible_;
  std::vector<std::size_t> widths_;
};

// The table's text, into `text`; with a stream, the text goes to it in pieces as it is made
// (and `text` ends empty).
void makeTable(const std::string& rawTitle, const Row& headers, const Rows& rows,
               const std::vector<std::string>& hiddenColumns, std::string& text, std::ostream* stream) {
  Table table(headers, rows, hiddenColumns);
  text.clear();
  if (stream) text.reserve(kPiece + kPiece / 4);
  const std::string title = fmt::Printable(rawTitle);
  const auto flush = [&] {
    if (stream) {
      stream->write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  };
  if (!title.empty()) {
    table.fitTitle(utf8::runeCount(title));
    const std::size_t inner = table.innerWidth();
    const std::size_t width = std::max<std::size_t>(inner, 2);
    text += "┌";
    appendRepeated(text, "─", width);
    text += "┐\n│ ";
    appendPadded(text, title, width - 2);
    text += " │";
    if (table.empty()) {
      text += "\n└";
      appendRepeated(text, "─", width);
      text += "┘";
      return flush();
    }
    text += '\n';
    table.appendRule(text, "├", "┬", "┤");
  } else if (table.empty()) {
    return;
  } else {
    table.appendRule(text, "┌", "┬", "┐");
  }
  if (table.hasHeader()) {
    table.appendHeader(text);
    text += '\n';
    table.appendRule(text, "├", "┼", "┤");
  }
  table.appendRows(text, stream);
  text += '\n';
  table.appendRule(text, "└", "┴", "┘");
  flush();
}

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

// An entry of a list shown one entry a line: a text as it is, anything else in its "%v" form.
std::string lineText(const Value& v) { return v.isString() ? v.asString() : fmt::FormatValue(v); }

void addRow(const value::Record& r, Rows& rows) {
  for (const auto& f : r.fields) {
    if (!inTable(f)) continue;
    const bool absent = f.value.isNull() || (f.value.isRecord() && isZero(f.value));
    if (absent) {
      rows.addCell({});
    } else if (f.lines && f.value.isList()) {
      std::vector<std::string> lines;
      for (const auto& entry : f.value.asList()) lines.push_back(lineText(entry));
      rows.addLines(lines);
    } else if (f.value.isString()) {
      rows.addCell(f.value.asString());
    } else {
      rows.addCell(fmt::FormatValue(f.value));
    }
  }
  rows.endRow();
}

bool isTextLists(const value::List& list) { return !list.empty() && list.front().isList(); }

void addTextRow(const Value& v, Rows& rows) {
  for (const auto& cell : v.asList()) {
    if (cell.isString())
      rows.addCell(cell.asString());
    else
      rows.addCell(fmt::FormatValue(cell));
  }
  rows.endRow();
}

}  // namespace

std::pair<Row, Rows> getHeaderRows(const value::Value& v) {
  Rows rows;
  if (v.isRecord()) {
    addRow(v.asRecord(), rows);
    return {getHeaders(v.asRecord()), std::move(rows)};
  }
  if (!v.isList()) return {};
  const auto& list = v.asList();
  if (isTextLists(list)) {
    for (std::size_t i = 1; i < list.size(); ++i) addTextRow(list[i], rows);
    Rows header;
    addTextRow(list.front(), header);
    return {header.row(0), std::move(rows)};
  }
  TableRows table;
  for (const auto& item : list)
    if (item.isRecord()) AddRecordRow(item.asRecord(), table);  // absent references give no row
  return {std::move(table.Headers), std::move(table.Body)};
}

void AddRecordRow(const value::Record& r, TableRows& table) {
  if (table.Body.empty()) table.Headers = getHeaders(r);
  addRow(r, table.Body);
}

errors::Error DefaultTableRender(const std::string& title, const Row& headers, const Rows& rows,
                                 const std::vector<std::string>& hiddenColumns, std::string& out) {
  std::string text;
  makeTable(title, headers, rows, hiddenColumns, text, nullptr);
  out = std::move(text);
  return {};
}

void WriteTable(const std::string& title, const Row& headers, const Rows& rows,
                const std::vector<std::string>& hiddenColumns, std::ostream& out) {
  std::string piece;
  makeTable(title, headers, rows, hiddenColumns, piece, &out);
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
// `checked`: the document is known to be writable and not null (an answer read from its text).
errors::Error writeYAML(const std::function<void(value::Sink&)>& writeAll, std::string& text, std::ostream* out,
                        bool checked = false) {
  if (!checked) {
    yaml::Writer check = yaml::Writer::Checker();
    writeAll(check);
    if (check.tooDeep()) return errors::Make<json::DepthError>();
    if (check.failed()) return errors::New(check.failure());
    if (check.nullDocument()) {
      text = "-";
      if (out) *out << text;
      return {};
    }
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
  if (!(model && view.Model.finite)) {
    json::Writer check = json::Writer::Checker(text);
    writeAll(check);
    if (check.failed()) return errors::New(check.failure());
  }
  json::Writer w(text, {"\t", false}, out);
  writeAll(w);
  w.flush();
  out << '\n';
  return {};
}

// What the table mode shows when there are no rows.
std::string noRows(const std::string& title) { return fmt::Sprintf("No %q to show.", title); }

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
      text, &out, model && view.Model.finite);
}

}  // namespace

namespace {

// Runs use(headers, rows) on the view's table: the command's own, or the one read from its Data.
template <class Use>
errors::Error withTable(const View& view, Use use) {
  if (view.Table) return use(view.Table->Headers, view.Table->Body);
  auto [headers, rows] = getHeaderRows(view.Data);
  return use(headers, rows);
}

}  // namespace

errors::Error render(const View& view, std::string_view mode, const Renderers& renderers, std::ostream& out) {
  const std::string_view chosen = view.OutputMode.empty() ? mode : view.OutputMode;
  if (chosen == "json" && isDefault(renderers.json, DefaultJSONRender)) return streamJSON(view, out);
  if (chosen == "yaml" && isDefault(renderers.yaml, DefaultYAMLRender)) return streamYAML(view, out);
  if (chosen == "table" && isDefault(renderers.table, DefaultTableRender)) {
    return withTable(view, [&](const Row& headers, const Rows& rows) {
      if (rows.empty())
        out << noRows(view.Title);
      else
        WriteTable(view.Title, headers, rows, view.HiddenColumns, out);
      return errors::Error();
    });
  }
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
    return withTable(view, [&](const Row& headers, const Rows& rows) {
      if (rows.empty()) {
        out = noRows(view.Title);
        return errors::Error();
      }
      return renderers.table(view.Title, headers, rows, view.HiddenColumns, out);
    });
  }
  return fmt::Errorf(UnsupportedFormat, mode);
}

}  // namespace skyherd::context
