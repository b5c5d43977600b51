/*
 * Parse splits a template text into parts, each either literal text or a path of field names taken
 * from a "{{ .A.B }}" action. render then walks each path from the item through map members or
 * record fields and joins the literals with each found value in its default text form. A template
 * must be parsed before it is rendered, and render writes its output only when every path
 * resolves.
 */
#include "platform/term/option_template.hpp"

#include <cctype>

#include "platform/fmt/fmt.hpp"

namespace skyherd::term {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool isIdentChar(char c, bool first) {
  return c == '_' || std::isalpha(static_cast<unsigned char>(c)) ||
         (!first && std::isdigit(static_cast<unsigned char>(c)));
}

// ".A.B" into {"A", "B"}; false when the action is anything else.
bool parseFieldPath(std::string_view action, std::vector<std::string>& path) {
  // The action must start with a dot, and each segment must be a dot followed by a name. So
  // ".a..b" fails on its empty segment, and ".1x" fails because a digit cannot start a name.
  if (action.empty() || action.front() != '.') return false;
  while (!action.empty()) {
    if (action.front() != '.') return false;
    action.remove_prefix(1);
    size_t n = 0;
    while (n < action.size() && isIdentChar(action[n], n == 0)) ++n;
    if (n == 0) return false;
    path.emplace_back(action.substr(0, n));
    action.remove_prefix(n);
  }
  return true;
}

const value::Value* member(const value::Value& v, const std::string& name) {
  if (v.isMap()) return v.find(name);
  if (!v.isRecord()) return nullptr;
  for (const auto& f : v.asRecord().fields)
    if (f.name == name) return &f.value;
  return nullptr;
}

}  // namespace

errors::Error OptionTemplate::Parse(std::string_view text, OptionTemplate& out) {
  out.parts_.clear();
  while (!text.empty()) {
    size_t open = text.find("{{");
    // Text before the next "{{" is a literal part; when there is no "{{", substr takes the whole
    // rest, e.g. "plain text" gives one literal part.
    if (open != 0) {
      out.parts_.push_back(Part{std::string(text.substr(0, open)), {}});
      if (open == std::string_view::npos) break;
      text.remove_prefix(open);
    }
    size_t close = text.find("}}");
    if (close == std::string_view::npos) return errors::New("template: unclosed action");
    // Text here starts with "{{", so the close is at index 2 or later and the action lies between
    // the braces, trimmed: "{{ .Cpu }}" gives ".Cpu".
    std::string_view action = trim(text.substr(2, close - 2));
    Part p;
    if (!parseFieldPath(action, p.path))
      return errors::New("template: unsupported action \"" + std::string(action) + "\"");
    out.parts_.push_back(std::move(p));
    text.remove_prefix(close + 2);
  }
  return {};
}

bool OptionTemplate::render(const value::Value& item, std::string& out) const {
  // Built apart so that a failed lookup leaves the caller's out as it was.
  std::string text;
  for (const auto& p : parts_) {
    if (p.path.empty()) {
      text += p.literal;
      continue;
    }
    const value::Value* v = &item;
    for (const auto& name : p.path)
      if (!(v = member(*v, name))) return false;
    text += fmt::FormatValue(*v);
  }
  out = std::move(text);
  return true;
}

}  // namespace skyherd::term
