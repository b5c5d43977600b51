// The output writers: a value read from JSON is written as JSON, YAML and XML without a crash,
// and the JSON and YAML forms read back to the same value; any bytes quoted for a printed command
// line show no control raw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmd/cloud_provider/onboarding.hpp"
#include "pkg/file/yaml.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/writer.hpp"
#include "platform/xml/writer.hpp"
#include "platform/yaml/emitter.hpp"

namespace {

// A zero's sign does not survive the JSON text: -0.0 is written "-0", which reads back as the
// integer zero.
void unsignZeros(skyherd::value::Value& v) {
  using skyherd::value::Value;
  if (v.isNumber() && v.asNumber() == 0) v = Value(0.0);
  if (v.isList())
    for (Value& e : v.asList()) unsignZeros(e);
  if (v.isMap())
    for (auto& member : v.asMap()) unsignZeros(member.second);
}

std::string canonical(skyherd::value::Value v) {
  unsignZeros(v);
  std::string out;
  if (skyherd::json::encode(v, {"", false}, out)) return "<not encodable>";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skyherd::value::Value;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A value in a printed command line shows no control raw, whatever bytes it holds.
  const std::string word = skyherd::cmd::cloud_provider::ShellWord(text);
  if (skyherd::fmt::Printable(word) != word || word.find('\t') != std::string::npos) std::abort();

  Value v;
  if (skyherd::json::parse(text, v)) return 0;
  const std::string want = canonical(v);

  std::string json;
  if (!skyherd::json::encode(v, {"\t", false}, json)) {
    Value back;
    if (skyherd::json::parse(json, back) || canonical(back) != want) std::abort();
  }

  const std::string yaml = skyherd::yaml::Emit(v);
  std::string fromYaml;
  if (skyherd::file::YAMLToJSON(yaml, nullptr, fromYaml)) std::abort();
  Value back;
  if (skyherd::json::parse(fromYaml, back) || canonical(back) != want) std::abort();

  (void)skyherd::xml::EncodeTree(v, "root");
  return 0;
}
