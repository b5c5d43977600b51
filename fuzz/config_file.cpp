// The configuration-file readers, the passport reader and the value validators: any bytes read as
// the file of each command that takes one, or as the passport of each provider, give a filled,
// checked record or an error, and any bytes given to each validator as one value give an answer,
// in bounded time and stack whatever their length. A record read encodes again, and nothing in it
// is text that is not UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "apiv3/runtime.hpp"
#include "cmd/cloud_provider/passport.hpp"
#include "cmd/cluster/common/config_file.hpp"
#include "cmd/cluster/common/validate.hpp"
#include "cmd/vxdm/file_forms.hpp"
#include "pkg/file/yaml.hpp"
#include "pkg/prompt/validators.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/utf8/utf8.hpp"

namespace {

using namespace skyherd;

// The encoded record escapes every byte that is not UTF-8 as \ufffd: there must be none, unless
// the file wrote that character itself.
template <class T>
void encodesAgain(const T& record, std::string_view text) {
  std::string json;
  if (apiv3::encodeWith(apiv3::CodecFor<T>::get(), &record, {"", false}, json)) return;  // a number out of range
  if (!utf8::isValidUtf8(json)) std::abort();
  if (json.find("\\ufffd") != std::string::npos && text.find("\xef\xbf\xbd") == std::string_view::npos &&
      text.find("\\u") == std::string_view::npos && text.find("\\x") == std::string_view::npos &&
      text.find("\\U") == std::string_view::npos)
    std::abort();
}

template <class T>
void readAs(std::string_view text) {
  T record;
  if (file::UnmarshalYAML(text, record)) return;
  (void)validation::Validate(record);
  encodesAgain(record, text);
}

// A passport taken gives a registration body that encodes, as UTF-8 text.
void readPassport(std::string_view text) {
  for (const char* provider : {"aws", "azure", "gcp"}) {
    value::Value body;
    if (cmd::cloud_provider::PassportBody(provider, text, body)) continue;
    std::string json;
    if (apiv3::Encode(body, {"", false}, json) || !utf8::isValidUtf8(json)) std::abort();
  }
}

void readClusterFile(std::string_view text) {
  cmd::cluster::common::ClusterFile record;
  if (file::UnmarshalYAML(text, record)) return;
  encodesAgain(record, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readClusterFile(text);
  readAs<cmd::vxdm::optionsCreateVXDM>(text);
  readAs<cmd::vxdm::optionsUpdateVXDM>(text);
  readAs<cmd::vxdm::optionsRestoreVXDM>(text);
  readAs<cmd::vxdm::optionsAddVXDM>(text);
  readPassport(text);

  namespace cc = cmd::cluster::common;
  const std::string value(text);
  for (auto check : {cc::ValidateVolumeSize, cc::ValidateBackupRetentionPeriod, cc::ValidatePgConfig, cc::ValidateCIDR,
                     prompt::ValidateRestoreTime, prompt::Validate24HourTimeFormat, prompt::ValidateTagColorPair})
    (void)check(value);
  for (const char* provider : {"aws", "gcp", "azure"}) (void)prompt::ValidateCSPSubscriptionIDs(provider, "")(value);
  return 0;
}
