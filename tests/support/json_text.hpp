#pragma once
// Comparing JSON texts in tests: one canonical form (object members sorted by name, texts quoted,
// numbers in their shortest form), so that two bodies compare equal exactly when they are the
// same JSON whatever their member order.
//
//   EXPECT_EQ(CanonicalJSON(sent.body), CanonicalJSON(R"({"b":1,"a":"x"})"));
//   EXPECT_EQ(CanonicalJSON(sent.body), PatchedJSON(kBaseBody, R"({"a":"y","c":null})"));
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/number.hpp"
#include "platform/json/parse.hpp"
#include "platform/value/value.hpp"

namespace skyherd::testing {

inline std::string CanonicalJSONOf(const value::Value& v) {
  using K = value::Value::Kind;
  switch (v.kind()) {
    case K::Null:
      return "null";
    case K::Bool:
      return v.asBool() ? "true" : "false";
    case K::Int:
      return std::to_string(v.asInt());
    case K::Number:
      return fmt::FormatFloat(v.asNumber());
    case K::String:
      return fmt::Quote(v.asString());
    case K::List: {
      std::string out;
      for (const auto& e : v.asList()) out += (out.empty() ? "" : ",") + CanonicalJSONOf(e);
      return "[" + out + "]";
    }
    case K::Map: {
      std::string out;
      for (const auto* m : value::sortedMembers(v.asMap()))
        out += (out.empty() ? "" : ",") + fmt::Quote(m->first) + ":" + CanonicalJSONOf(m->second);
      return "{" + out + "}";
    }
    default:
      return "?";
  }
}

inline value::Value ParsedJSON(std::string_view text) {
  value::Value v;
  EXPECT_FALSE(json::parse(text, v)) << text;
  return v;
}

inline std::string CanonicalJSON(std::string_view text) { return CanonicalJSONOf(ParsedJSON(text)); }

// Whether both texts parse and hold the same JSON value.
inline bool SameJSON(std::string_view a, std::string_view b) {
  value::Value x, y;
  if (json::parse(a, x) || json::parse(b, y)) return false;
  return CanonicalJSONOf(x) == CanonicalJSONOf(y);
}

// The object `base` with the members of the object `changes` replaced or added (a null member
// removes), in canonical form.
inline std::string PatchedJSON(std::string_view base, std::string_view changes) {
  auto v = ParsedJSON(base);
  auto patch = ParsedJSON(changes);
  if (!v.isMap() || !patch.isMap()) return "not an object: " + std::string(base) + " / " + std::string(changes);
  auto& members = v.asMap();
  for (const auto& [key, change] : patch.asMap()) {
    auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (it != members.end()) members.erase(it);
    if (!change.isNull()) members.emplace_back(key, change);
  }
  return CanonicalJSONOf(v);
}

}  // namespace skyherd::testing
