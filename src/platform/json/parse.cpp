#include "platform/json/parse.hpp"

#include <nlohmann/json.hpp>

#include "platform/fmt/fmt.hpp"
#include "platform/fmt/utf8.hpp"

namespace skyherd::json {

namespace {

using Json = nlohmann::ordered_json;

struct TooDeep {};

value::Value toValue(const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      value::Members members;
      members.reserve(j.size());
      for (const auto& [k, v] : j.items()) members.emplace_back(k, toValue(v));
      return value::Value(std::move(members));
    }
    case Json::value_t::array: {
      value::List list;
      list.reserve(j.size());
      for (const auto& v : j) list.push_back(toValue(v));
      return value::Value(std::move(list));
    }
    case Json::value_t::string:
      return value::Value(j.get_ref<const std::string&>());
    case Json::value_t::boolean:
      return value::Value(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return value::Value(j.get<double>());
    default:
      return value::Value();
  }
}

// The text with each byte that is not valid UTF-8 replaced by U+FFFD, so that such bytes
// inside strings read as the replacement character instead of failing the whole text.
std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t r;
    const std::size_t len = fmt::decodeRune(text, i, r);
    if (len == 1 && r == fmt::kReplacementChar)
      fmt::appendRune(out, r);
    else
      out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

}  // namespace

errors::Error parse(std::string_view text, value::Value& out) {
  const std::string valid = validUtf8(text);
  try {
    auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
      if (depth > kMaxDepth) throw TooDeep{};
      return true;
    };
    out = toValue(Json::parse(valid, limitDepth));
    return {};
  } catch (const TooDeep&) {
    return errors::Make<DepthError>();
  } catch (const Json::parse_error& e) {
    if (e.byte > valid.size()) return errors::New("unexpected end of JSON input");
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    return errors::New(
        fmt::Sprintf("invalid character %q at offset %d in JSON input", std::string_view(valid).substr(at, 1), at));
  } catch (const Json::exception& e) {
    return errors::New(e.what());
  }
}

}  // namespace skyherd::json
