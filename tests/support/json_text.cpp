/*
 * Renders JSON text in one canonical form, with object members sorted by name and list order kept,
 * so tests can compare bodies whatever their member order. PatchedJson first merges member changes
 * into a base object and then renders it the same way. Parse failures come back as message strings
 * instead of exceptions.
 */
#include "support/json_text.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/json/parse.hpp"

namespace skyherd::testing {
namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string canonical(const value::Value& v) {
  switch (v.kind()) {
    case value::Value::Kind::Null:
      return "null";
    case value::Value::Kind::Bool:
      return v.asBool() ? "true" : "false";
    case value::Value::Kind::Int:
      return std::to_string(v.asInt());
    case value::Value::Kind::Number: {
      char buf[32];
      // %.17g keeps enough digits to tell any two doubles apart: 0.1 prints as
      // 0.10000000000000001, so texts match only when their parsed numbers are identical.
      std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
      return buf;
    }
    case value::Value::Kind::String:
      return quoted(v.asString());
    case value::Value::Kind::List: {
      std::string out;
      for (const auto& e : v.asList()) out += (out.empty() ? "" : ",") + canonical(e);
      return "[" + out + "]";
    }
    default: {
      std::string out;
      for (const auto* m : value::sortedMembers(v.asMap()))
        out += (out.empty() ? "" : ",") + quoted(m->first) + ":" + canonical(m->second);
      return "{" + out + "}";
    }
  }
}

}  // namespace

std::string CanonicalJson(std::string_view json) {
  value::Value v;
  // The message replaces the canonical text, so a failed comparison shows the bad input.
  if (auto err = json::parse(json, v)) return "not JSON: " + err.message() + ": " + std::string(json);
  return canonical(v);
}

std::string PatchedJson(std::string_view base, std::string_view changes) {
  value::Value b, c;
  if (json::parse(base, b) || json::parse(changes, c) || !b.isMap() || !c.isMap()) return "not JSON objects";
  auto& members = b.asMap();
  for (const auto& [key, val] : c.asMap()) {
    // A key already in base is removed first and re-added unless its change is null: {"a":1,"b":2}
    // patched with {"a":null,"c":3} renders as {"b":2,"c":3}.
    auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (it != members.end()) members.erase(it);
    if (!val.isNull()) members.emplace_back(key, val);
  }
  return canonical(b);
}

}  // namespace skyherd::testing
