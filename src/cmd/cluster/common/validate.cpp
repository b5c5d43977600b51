/*
 * Validates cluster settings in two ways: text validators take one string and return an error
 * whose message names the bad value, while flag validators look only at flags the user changed,
 * check them, and write accepted values into the ClusterServ's options. ValidateCluster runs four
 * flag checks in a fixed order and stops at the first error, so options written by earlier steps
 * stay written. The patterns in the comments are matched with hand-written scanning and counting,
 * with no recursion, so the cost grows in step with input length.
 */
#include "cmd/cluster/common/validate.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "core/scan.hpp"
#include "messages/messages.hpp"
#include "pkg/prompt/validators.hpp"
#include "pkg/validation/validation.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

// An absent value reads as the empty string.
std::string flagText(const cli::FlagSet& flags, std::string_view name) { return flags.GetString(name).value_or(""); }

// Only a changed architecture flag is checked. A requested architecture that matches the source,
// other than "ha", returns before anything is stored, so single to single and vxdm to vxdm leave
// the options untouched. Ha to ha falls through so the node count is worked out again. Names are
// compared case-sensitively, so "HA" is rejected.
errors::Error validateArchitecture(ClusterServ& serv, std::string_view sourceArch, const cli::FlagSet& flags,
                                   double sourceNodes) {
  if (!flags.Changed(FlagConsts.ClusterArch.Long)) return {};
  std::string requested = flagText(flags, FlagConsts.ClusterArch.Long);
  if (requested == sourceArch && requested != "ha") return {};
  if (requested != "single" && requested != "ha") return fmt::Errorf(messages::INVALID_RESTORE_ARCHITECTURE, requested);
  // Reached only when the request is single or ha and differs from a vxdm source, or is ha; a vxdm
  // source is refused either way.
  if (sourceArch == "vxdm") return errors::New(std::string(messages::NOT_SUPPORT_RESTORE_ERR_ARCH_VXDM));
  auto& opts = serv.GetClusterOptions();
  opts.ClusterArchitecture = requested;
  // Single always gets one node; ha takes its count from parseNodes, given the source's node
  // count.
  opts.ClusterNodes = requested == "ha" ? parseNodes(sourceArch, flags, sourceNodes) : 1;
  return {};
}

// The password is stored only when prompt::ValidatePassword accepts it.
errors::Error validatePassword(ClusterServ& serv, const cli::FlagSet& flags) {
  if (!flags.Changed(FlagConsts.Password.Long)) return {};
  std::string password = flagText(flags, FlagConsts.Password.Long);
  if (auto e = prompt::ValidatePassword(password)) return e;
  serv.GetClusterOptions().Password = password;
  return {};
}

// Runs when the volume type, size or IOPS flag changed. It judges the type and size already held
// in the options, so they must be filled in before this call. The type is compared as stored,
// without lower-casing.
errors::Error validateVolumeProperties(ClusterServ& serv, const cli::FlagSet& flags) {
  bool sizeGiven = flags.Changed(FlagConsts.VolumeSize.Long);
  bool iopsGiven = flags.Changed(FlagConsts.VolumeIops.Long);
  if (!flags.Changed(FlagConsts.VolumeType.Long) && !sizeGiven && !iopsGiven) return {};
  auto& opts = serv.GetClusterOptions();
  // For a type without configurable properties, stored size and IOPS are dropped and
  // VolumeProperties is left as it was. Giving a size or IOPS flag for such a type is an error.
  if (!In(PropertyConfigurableVolumeType, opts.VolumeType)) {
    opts.VolumePropertyIOPS.reset();
    opts.VolumePropertySize.reset();
    if (iopsGiven || sizeGiven) return fmt::Errorf(messages::INVALID_VOLUME_PROPERTY_CONFIG, opts.VolumeType);
    return {};
  }
  // For a configurable type the properties name is the type itself, so a separate
  // volume-properties flag is refused.
  opts.VolumeProperties = opts.VolumeType;
  if (flags.Changed(FlagConsts.VolumeProperties.Long))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_PROPERTIES_ERR, opts.VolumeType);
  if (iopsGiven && !In(PropertyConfigurableVolumeIOPS, opts.VolumeType))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_IOPS_ERR, opts.VolumeType);
  if (sizeGiven && !In(PropertyConfigurableVolumeSize, opts.VolumeType))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_SIZE_ERR, opts.VolumeType);
  // Only the stored size text is format-checked; IOPS gets no value check here.
  if (opts.VolumePropertySize) return ValidateVolumeSize(*opts.VolumePropertySize);
  return {};
}

// Allow-lists are refused outright with private networking, before any block is read. Only the
// first element of each pair, the block, is checked. A pair with no elements checks as the empty
// string and fails.
errors::Error validateAllowedIP(bool privateNetworking, ClusterServ& serv, const cli::FlagSet& flags) {
  if (!flags.Changed(FlagConsts.CidrBlocks.Long)) return {};
  if (privateNetworking) return errors::New(std::string(messages::INVALID_CONFIG_FOR_CIDR));
  const auto& ranges = serv.GetClusterOptions().AllowIpRangeMap.Data;
  if (!ranges) return {};
  for (const auto& pair : *ranges) {
    std::string block = pair.empty() ? std::string() : pair[0];
    if (!IsCIDR(block)) return fmt::Errorf(messages::INVALID_CIDR_FORMAT, block);
  }
  return {};
}

// ^(\d*\.)?\d+\s*(Ti|Gi)*$
bool isVolumeSize(std::string_view text) {
  // Example "1.5 Ti": one digit, then the dot, then the digits after it are counted again as 1 for
  // "5", then the blank, then "Ti" and the end. "5." fails because the count after the dot is
  // zero.
  core::Scanner in(text);
  std::size_t digits = in.takeWhile(core::IsDigit);
  if (in.take('.')) digits = in.takeWhile(core::IsDigit);
  if (digits == 0) return false;
  in.takeWhile(core::IsBlank);
  // Suffixes may repeat, so "4GiGi" passes, as the pattern allows.
  while (in.take("Ti") || in.take("Gi")) {
  }
  return in.done();
}

// ^((180|1[0-7]\d|[1-9]\d|[1-9])[dD]|(2[0-5]|1\d|[1-9])[wW]|[1-6][mM])$: a number without a leading
// zero and its unit.
bool isRetentionPeriod(std::string_view text) {
  // A length of 2 to 4 allows one to three digits plus the unit, which also keeps std::stoi far
  // from overflow. A leading '0' rules out zero and zero-padded numbers, so n is at least 1.
  if (text.size() < 2 || text.size() > 4 || text[0] == '0') return false;
  std::string_view number = text.substr(0, text.size() - 1);
  if (!std::all_of(number.begin(), number.end(), core::IsDigit)) return false;
  const int n = std::stoi(std::string(number));
  switch (text.back()) {
    case 'd':
    case 'D':
      return n <= 180;
    case 'w':
    case 'W':
      return n <= 25;
    case 'm':
    case 'M':
      return n <= 6;
    default:
      return false;
  }
}

// Somewhere in the item: \w+=.+ (a word character, "=", then a character other than a newline).
bool hasSetting(std::string_view item) {
  // Tries every '=' in turn. "=x" fails because its only '=' has nothing before it, and "a=" fails
  // because nothing follows it.
  for (auto eq = item.find('='); eq != std::string_view::npos; eq = item.find('=', eq + 1))
    if (eq > 0 && core::IsWordChar(item[eq - 1]) && eq + 1 < item.size() && item[eq + 1] != '\n') return true;
  return false;
}

}  // namespace

errors::Error ValidateVolumeSize(const std::string& text) {
  if (isVolumeSize(text)) return {};
  return fmt::Errorf(messages::INVALID_VOLUME_SIZE_FORMAT, text);
}

errors::Error ValidateBackupRetentionPeriod(const std::string& text) {
  if (isRetentionPeriod(text)) return {};
  return fmt::Errorf(messages::INVALID_BACKUP_RETENTION_VALUE, text);
}

errors::Error ValidateVolume(const std::string& volumeType, const std::optional<std::string>& iops,
                             const std::optional<std::string>& size) {
  // When neither IOPS nor size is given, this passes without looking at the type.
  if (!iops && !size) return {};
  // The type is lower-cased, so "GP3" and "gp3" behave the same; error messages show the type as
  // given.
  std::string type = Lower(volumeType);
  if (!In(PropertyConfigurableVolumeType, type))
    return fmt::Errorf(messages::INVALID_VOLUME_PROPERTY_CONFIG, volumeType);
  if (size && !In(PropertyConfigurableVolumeSize, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_SIZE_ERR, volumeType);
  if (iops && !In(PropertyConfigurableVolumeIOPS, type))
    return fmt::Errorf(messages::NOT_ALLOWED_VOLUME_IOPS_ERR, volumeType);
  return {};
}

errors::Error ValidatePgConfig(const std::string& text) {
  if (text.empty()) return {};
  auto fail = [] { return errors::New(std::string(messages::INVALID_PG_CONFIG)); };
  // There must be one more '=' than '&'. Every item split on '&' must also hold an '=', so
  // together the two rules force exactly one '=' per item. "a=1=2" fails the count (2 against 1),
  // and so does "a=1&b" (1 against 2).
  if (std::count(text.begin(), text.end(), '=') != std::count(text.begin(), text.end(), '&') + 1) return fail();
  size_t start = 0;
  for (;;) {
    auto pos = text.find('&', start);
    // The last item runs to the end of the text. A trailing '&' makes that item empty, so "a=1&"
    // fails.
    std::string item = text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
    if (!hasSetting(item)) return fail();
    if (pos == std::string::npos) return {};
    start = pos + 1;
  }
}

bool IsCIDR(const std::string& block) {
  // Splits at the first '/'; any further '/' lands in the prefix and fails its digit check.
  auto slash = block.find('/');
  if (slash == std::string::npos) return false;
  std::string address = block.substr(0, slash), prefix = block.substr(slash + 1);
  // One to three digits only, so "-1" is rejected and std::stoi cannot overflow.
  if (prefix.empty() || prefix.size() > 3 || !std::all_of(prefix.begin(), prefix.end(), ::isdigit)) return false;
  int bits = std::stoi(prefix);
  // Sixteen bytes hold either an IPv4 or an IPv6 address from inet_pton.
  unsigned char buf[16];
  if (inet_pton(AF_INET, address.c_str(), buf) == 1) return bits <= 32;
  // IPv6 parsing is tried only when the address contains a ':'.
  if (address.find(':') != std::string::npos && inet_pton(AF_INET6, address.c_str(), buf) == 1) return bits <= 128;
  return false;
}

errors::Error ValidateCIDR(const std::string& text) {
  if (text.empty()) return {};
  auto eq = std::count(text.begin(), text.end(), '=');
  // At most one '=' may separate block and description; the description itself is never checked.
  if (eq > 1)
    return errors::New(
        "invalid format input received expected: \"192.168.1.1/16=Sample Description\" or \"192.168.1.1/16\"");
  // With no '=', find returns npos and the whole text is the block.
  std::string block = text.substr(0, text.find('='));
  if (!IsCIDR(block)) return fmt::Errorf(messages::INVALID_CIDR_FORMAT, block);
  return {};
}

errors::Error ValidateCluster(ClusterServ& serv, std::string_view sourceArch, bool privateNetworking,
                              const cli::FlagSet& flags, double sourceNodes) {
  if (auto e = validateArchitecture(serv, sourceArch, flags, sourceNodes)) return e;
  if (auto e = validatePassword(serv, flags)) return e;
  if (auto e = validateVolumeProperties(serv, flags)) return e;
  return validateAllowedIP(privateNetworking, serv, flags);
}

errors::Error ValidateRestoreBackupRetentionPeriod(ClusterServ& serv, const cli::FlagSet& flags) {
  if (!flags.Changed(FlagConsts.BackupRetentionPeriod.Long)) return {};
  // The value is lower-cased before it is checked and stored, so "4W" is stored as "4w" and error
  // messages show the lower-cased text.
  std::string period = Lower(flagText(flags, FlagConsts.BackupRetentionPeriod.Long));
  if (auto e = ValidateBackupRetentionPeriod(period)) return e;
  serv.GetClusterOptions().BackupRetentionPeriod = period;
  return {};
}

errors::Error ValidateRestoreTime(ClusterServ& serv, const cli::FlagSet& flags) {
  if (!flags.Changed(FlagConsts.RestorePoint.Long)) return {};
  std::string point = flagText(flags, FlagConsts.RestorePoint.Long);
  // The parser's error is wrapped in the restore-point format message. The value is stored
  // unchanged, and only on success.
  if (auto e = prompt::ValidateRestoreTime(point)) return fmt::Errorf(messages::INVALID_PITR_FORMAT, e);
  serv.GetClusterOptions().SelectedRestorePointInTime = point;
  return {};
}

errors::Error ValidateNetworking(const cli::FlagSet& flags) {
  if (!flags.Changed(FlagConsts.Networking.Long)) return {};
  return validation::Network(flagText(flags, FlagConsts.Networking.Long));
}

}  // namespace skyherd::cmd::cluster::common
