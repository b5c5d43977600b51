// The YAML reader of configuration files: any bytes give JSON text or an error, within the
// depth, value and alias limits. The bytes are read twice: as YAML by yaml-cpp's parser, and as a
// list of parser events made by a parser of this target, which pairs nothing up.
#include <yaml-cpp/emitterstyle.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pkg/file/yaml.hpp"
#include "pkg/file/yaml_events.hpp"

namespace {

// The events that the bytes list, one a byte: its low three bits the kind (start and end of a map,
// start and end of a list, a null, a scalar, an alias, a scalar tagged as text), its high bits the
// anchor it sets or, for an alias, names (0: none); a scalar's text is as many of the next bytes
// as the one after the event says.
void listedEvents(std::string_view bytes, YAML::EventHandler& h) {
  const YAML::Mark at;
  std::size_t i = 0;
  auto text = [&] {
    std::size_t n = i < bytes.size() ? static_cast<unsigned char>(bytes[i++]) & 15 : 0;
    n = std::min(n, bytes.size() - i);
    std::string s(bytes.substr(i, n));
    i += n;
    return s;
  };
  while (i < bytes.size()) {
    const unsigned char event = static_cast<unsigned char>(bytes[i++]);
    const YAML::anchor_t anchor = event >> 3;
    switch (event & 7) {
      case 0:
        h.OnMapStart(at, "?", anchor, YAML::EmitterStyle::Block);
        break;
      case 1:
        h.OnMapEnd();
        break;
      case 2:
        h.OnSequenceStart(at, "?", anchor, YAML::EmitterStyle::Flow);
        break;
      case 3:
        h.OnSequenceEnd();
        break;
      case 4:
        h.OnNull(at, anchor);
        break;
      case 5:
        h.OnScalar(at, "?", anchor, text());
        break;
      case 6:
        h.OnAlias(at, anchor);
        break;
      default:
        h.OnScalar(at, "!", anchor, text());
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string json;
  (void)skyherd::file::YAMLToJSON(text, nullptr, json);
  (void)skyherd::file::EventsToJSON([text](YAML::EventHandler& h) { listedEvents(text, h); }, size, nullptr, json);
  return 0;
}
