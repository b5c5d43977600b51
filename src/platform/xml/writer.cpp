/*
 * Encodes dynamic values as XML in two layouts. TreeWriter renders generic trees: a map member
 * named "#text" becomes the element's text, members whose names start with "-" become attributes,
 * and a list repeats its element name once per item. A record inside such a tree is handed to
 * RecordWriter through EncodeRecords, and its lines are re-indented. RecordWriter names each
 * element by the record type or field name and fails on maps or non-record roots. EncodeRecords
 * therefore writes to `out` only on success.
 */
#include "platform/xml/writer.hpp"

#include <algorithm>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/number.hpp"
#include "platform/utf8/utf8.hpp"

namespace skyherd::xml {

namespace {

using value::Value;

constexpr std::string_view kIndent = "  ";

void indent(std::string& out, int depth) {
  for (int i = 0; i < depth; ++i) out += kIndent;
}

// ---- Generic trees -------------------------------------------------------------------------

class TreeWriter {
 public:
  explicit TreeWriter(std::string& out) : out_(out) {}

  // One element `name` for v at `depth`, followed by a line end unless it is the root.
  void element(std::string_view name, const Value& v, int depth) {
    // An empty list still leaves one empty element. Nested lists flatten into repeated elements of
    // the same name.
    if (v.isList()) {
      if (v.asList().empty()) emptyElement(name, depth);
      for (const auto& item : v.asList()) element(name, item, depth);
      return;
    }
    indent(out_, depth);
    out_ += '<';
    out_ += name;
    if (v.isMap())
      mapBody(name, v.asMap(), depth);
    else if (v.isRecord())
      recordBody(name, v, depth);
    else
      textBody(name, scalarText(v));
    // Only the root element gets no line end, so the document has no trailing newline.
    if (depth > 0) out_ += '\n';
  }

  void list(std::string_view root, const value::List& items) {
    out_ += '<';
    out_ += root;
    out_ += ">\n";
    for (const auto& item : items) {
      // A single-member map item takes its member's name as its element name; for example,
      // {"node": 5} gives <node>5</node>. Any other item is written as "element".
      if (item.isMap() && item.asMap().size() == 1)
        element(item.asMap()[0].first, item.asMap()[0].second, 1);
      else
        element("element", item, 1);
    }
    out_ += "</";
    out_ += root;
    out_ += '>';
  }

 private:
  static std::string scalarText(const Value& v) {
    // Null gives empty text, which textBody writes as a self-closing tag.
    if (v.isNull()) return "";
    if (v.isString()) return EscapeText(v.asString());
    return EscapeText(fmt::FormatValue(v));
  }

  void emptyElement(std::string_view name, int depth) {
    indent(out_, depth);
    out_ += '<';
    out_ += name;
    out_ += "/>";
    if (depth > 0) out_ += '\n';
  }

  // After "<name": the text and the end tag, or "/>" for an empty text.
  void textBody(std::string_view name, const std::string& text) {
    if (text.empty()) {
      out_ += "/>";
      return;
    }
    out_ += '>';
    out_ += text;
    endTag(name);
  }

  void endTag(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
  }

  void mapBody(std::string_view name, const value::Members& members, int depth) {
    const Value* text = nullptr;
    std::vector<const value::Members::value_type*> children;
    // Members come in ascending byte order of their names, so attributes and children follow that
    // order. Of several "#text" members, the last one taken is kept.
    for (const auto* m : value::sortedMembers(members)) {
      if (m->first == "#text") {
        text = &m->second;
      } else if (m->first.size() > 1 && m->first[0] == '-') {
        out_ += ' ' + m->first.substr(1) + "=\"" + scalarText(m->second) + '"';
      } else {
        children.push_back(m);
      }
    }
    // Attributes are already on the start tag; only the text, or "/>", is left to write.
    if (children.empty()) {
      textBody(name, text ? scalarText(*text) : "");
      return;
    }
    out_ += '>';
    if (text) out_ += scalarText(*text);
    out_ += '\n';
    for (const auto* m : children) element(m->first, m->second, depth + 1);
    indent(out_, depth);
    endTag(name);
  }

  void recordBody(std::string_view name, const Value& v, int depth) {
    std::string inner;
    // The start tag is closed before the record is encoded, so a failure still yields an element,
    // with UNKNOWN as its content.
    out_ += ">\n";
    if (EncodeRecords(v, inner)) {
      // RecordWriter output has no leading or trailing line end, so splitting on '\n' yields
      // exactly its lines.
      for (std::size_t start = 0; start < inner.size();) {
        std::size_t end = inner.find('\n', start);
        if (end == std::string::npos) end = inner.size();
        indent(out_, depth + 1);
        out_.append(inner, start, end - start);
        out_ += '\n';
        start = end + 1;
      }
    } else {
      indent(out_, depth + 1);
      out_ += "UNKNOWN\n";
    }
    indent(out_, depth);
    endTag(name);
  }

  std::string& out_;
};

// ---- Records ---------------------------------------------------------------------------------

// Text of a field value: quotes, apostrophes and white-space controls as character references,
// and runes that XML cannot carry as U+FFFD.
std::string escapeRecordText(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t r;
    const std::size_t len = utf8::decodeRune(s, i, r);
    switch (r) {
      case '"':
        out += "&#34;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\t':
        out += "&#x9;";
        break;
      case '\n':
        out += "&#xA;";
        break;
      case '\r':
        out += "&#xD;";
        break;
      default: {
        // These ranges are the characters XML allows; control characters other than tab, LF and CR
        // get U+FFFD.
        const bool allowed =
            (r >= 0x20 && r <= 0xD7FF) || (r >= 0xE000 && r <= 0xFFFD) || (r >= 0x10000 && r <= 0x10FFFF);
        // An invalid byte decodes as U+FFFD with length 1 and is written as U+FFFD, not copied. A
        // real U+FFFD is three bytes long and passes through unchanged.
        if (allowed && !(len == 1 && r == utf8::kReplacementChar))
          out.append(s.substr(i, len));
        else
          utf8::appendRune(out, utf8::kReplacementChar);
      }
    }
    i += len;
  }
  return out;
}

std::string recordScalar(const Value& v) {
  using Kind = Value::Kind;
  switch (v.kind()) {
    case Kind::Bool:
      return v.asBool() ? "true" : "false";
    case Kind::Int:
      return std::to_string(v.asInt());
    case Kind::Number:
      return fmt::FormatFloat(v.asNumber());
    case Kind::String:
      return escapeRecordText(v.asString());
    default:
      // Null fields never reach here because field() returns first. Lists, maps and records are
      // also handled there first.
      return "";
  }
}

// Writes elements the way a standard record encoder lays them out: every start tag on a new
// line at its depth, a parent's end tag on its own line, a leaf's end tag right after its text.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) {}

  bool top(const Value& v) {
    // Top-level lists flatten recursively and null roots write nothing; any other non-record root
    // fails.
    if (v.isList()) {
      for (const auto& item : v.asList())
        if (!top(item)) return false;
      return true;
    }
    if (v.isNull()) return true;
    if (!v.isRecord()) return false;
    return record(v.asRecord().type, v.asRecord(), 0);
  }

 private:
  void startTag(std::string_view name, int depth) {
    // A line break goes before every start tag except the first one written, which keeps the text
    // free of leading and trailing line ends.
    if (!out_.empty()) out_ += '\n';
    indent(out_, depth);
    out_ += '<';
    out_ += name;
    out_ += '>';
  }

  void endTag(std::string_view name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
  }

  bool record(std::string_view name, const value::Record& r, int depth) {
    startTag(name, depth);
    // afterStart tells whether any field wrote output. A record with no written fields ends on its
    // start tag's line, as <Name></Name>.
    const std::size_t afterStart = out_.size();
    for (const auto& f : r.fields) {
      if (f.omitted) continue;
      // On failure the partial text stays in out_; EncodeRecords discards it by writing into a
      // local string first.
      if (!field(f.name, f.value, depth + 1)) return false;
    }
    if (out_.size() != afterStart) {
      out_ += '\n';
      indent(out_, depth);
    }
    endTag(name);
    return true;
  }

  bool field(std::string_view name, const Value& v, int depth) {
    // A map anywhere in a record fails the whole encoding. A list repeats the field's element name
    // once per item.
    switch (v.kind()) {
      case Value::Kind::Null:
        return true;
      case Value::Kind::Map:
        return false;
      case Value::Kind::Record:
        return record(name, v.asRecord(), depth);
      case Value::Kind::List:
        for (const auto& item : v.asList())
          if (!field(name, item, depth)) return false;
        return true;
      default:
        startTag(name, depth);
        out_ += recordScalar(v);
        endTag(name);
        return true;
    }
  }

  std::string& out_;
};

}  // namespace

std::string EscapeText(std::string_view s) {
  std::string out;
  // Escaping works byte by byte, so invalid UTF-8 and control bytes pass through unchanged, unlike
  // in escapeRecordText.
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string EncodeTree(const value::Value& v, std::string_view root) {
  std::string out;
  TreeWriter w(out);
  // A list root wraps each item one level deep under `root`, so an empty list gives
  // "<root>\n</root>".
  if (v.isList())
    w.list(root, v.asList());
  else
    w.element(root, v, 0);
  return out;
}

bool EncodeRecords(const value::Value& v, std::string& out) {
  std::string text;
  // `out` is left untouched when encoding fails.
  if (!RecordWriter(text).top(v)) return false;
  out = std::move(text);
  return true;
}

}  // namespace skyherd::xml
