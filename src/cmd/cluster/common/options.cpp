/*
 * Converts cluster settings between command-line text, the pair lists kept in ClusterOptions and
 * the API's types, in both directions. Flags are parsed into API lists by ParseCIDRBlocks,
 * ParsePGConfig and ParseTags, and BuildCIDRList and BuildPgConfigList turn those into pair lists.
 * The pair lists go back to API lists through ToAPI, or are read from JSON with UnmarshalJSON. The
 * Marshal functions render API settings as name=value text joined by '&', and smaller helpers map
 * weekdays, phases, provider labels, instance types and node counts.
 */
#include "cmd/cluster/common/options.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "messages/messages.hpp"
#include "pkg/cmdutil/providers.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/number.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::cmd::cluster::common {
namespace {

std::string trim(std::string_view s) {
  const char* blanks = " \t\n\r\f\v";
  auto b = s.find_first_not_of(blanks);
  // Empty or all-blank input gives an empty text.
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(blanks);
  return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    auto pos = s.find(sep, start);
    // Always yields at least one part: an empty input gives one empty part, and a,,b gives a, an
    // empty part and b.
    parts.emplace_back(s.substr(start, pos - start));
    if (pos == std::string_view::npos) return parts;
    start = pos + 1;
  }
}

void sortByName(PairList& pairs) {
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    // A pair with no items sorts as an empty name. std::sort is not stable, so pairs with the same
    // name may change places.
    return (a.empty() ? std::string() : a[0]) < (b.empty() ? std::string() : b[0]);
  });
}

// A setting value as text: texts unchanged, numbers in their shortest form, booleans as words;
// other kinds as their JSON text.
std::string settingText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  // Every number is read as a double before it is formatted.
  if (v.is_number()) return fmt::FormatFloat(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

}  // namespace

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps tolower defined for bytes above 127; the text is lowered one
  // byte at a time.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool In(std::span<const std::string_view> table, std::string_view text) {
  // The match is exact and case-sensitive.
  return std::find(table.begin(), table.end(), text) != table.end();
}

std::vector<apiv3::ArrayOfNameValueObjectsInner> PGConfigMap::ToAPI() {
  // Sorts Data itself, so calling ToAPI also reorders the stored pairs.
  sortByName(Data);
  std::vector<apiv3::ArrayOfNameValueObjectsInner> list;
  for (const auto& p : Data) {
    if (p.size() != 2) continue;  // no producer makes one
    list.push_back({.Name = p[0], .Value = p[1]});
  }
  return list;
}

errors::Error PGConfigMap::UnmarshalJSON(std::string_view json) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return errors::New("cannot read settings: a JSON object is expected");
  // Appends to Data without clearing it. nlohmann objects iterate their keys in sorted order, so
  // {"b":2,"a":true} adds a=true and then b=2.
  for (const auto& [name, v] : doc.items()) Data.push_back({name, settingText(v)});
  return {};
}

std::vector<apiv3::AllowedIpRange> AllowIpRangeMap::ToAPI() const {
  std::vector<apiv3::AllowedIpRange> list;
  // An absent list gives an empty API list, the same as a present but empty one.
  if (!Data) return list;
  for (const auto& p : *Data) {
    apiv3::AllowedIpRange r;
    if (!p.empty()) r.CidrBlock = p[0];
    // A one-item pair yields a range with no description.
    if (p.size() == 2) r.Description = p[1];
    list.push_back(std::move(r));
  }
  return list;
}

errors::Error AllowIpRangeMap::UnmarshalJSON(std::string_view json) {
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return errors::New("cannot read IP ranges: a JSON array is expected");
  PairList pairs;
  for (const auto& entry : doc) {
    if (!entry.is_object()) return errors::New("cannot read IP ranges: each entry must be an object");
    std::string cidr, description;
    for (const auto& [key, v] : entry.items()) {
      // Keys match case-insensitively, so CIDR and Cidr both count as cidr; other keys are
      // ignored.
      std::string lower = Lower(key);
      if (!v.is_string()) {
        // Null values are skipped whatever the key.
        if (v.is_null()) continue;
        if (lower == "cidr" || lower == "description")
          return errors::New("cannot read IP ranges: \"" + fmt::Printable(key) + "\" must be a text");
        continue;
      }
      if (lower == "cidr")
        cidr = v.get<std::string>();
      else if (lower == "description")
        description = v.get<std::string>();
    }
    // An entry missing either key gets an empty text for it.
    pairs.push_back({cidr, description});
  }
  // Data changes only after every entry has been read, so an error leaves it as it was. An empty
  // array makes Data present and empty.
  Data = std::move(pairs);
  return {};
}

std::vector<apiv3::TagRequest> ToAPI(const Tags& tags) {
  std::vector<apiv3::TagRequest> list;
  for (const auto& t : tags) list.push_back(apiv3::ToValue(apiv3::TagDraft{.Color = t.Color, .TagName = t.Name}));
  return list;
}

Tags TagsFromRequests(const std::vector<apiv3::TagRequest>& requests) {
  Tags tags;
  for (const auto& request : requests) {
    std::string json;
    apiv3::TagDraft draft;
    // Each request goes through JSON into a TagDraft; a request that fails either step is skipped.
    if (apiv3::Encode(request, {}, json) || apiv3::Decode(json, draft)) continue;  // not a tag
    // A missing color becomes an empty text.
    tags.push_back({.Name = draft.TagName, .Color = draft.Color.value_or("")});
  }
  return tags;
}

std::optional<double> WeekdaysNumber(std::string_view lowerName) {
  // The index is the day number, from Sunday 0 to Saturday 6. Names must already be lowercase; for
  // example, wednesday gives 3.
  static constexpr std::array<std::string_view, 7> kDays{"sunday",   "monday", "tuesday", "wednesday",
                                                         "thursday", "friday", "saturday"};
  for (size_t i = 0; i < kDays.size(); ++i)
    if (kDays[i] == lowerName) return static_cast<double>(i);
  return std::nullopt;
}

std::string WeekdaysName(double day) {
  static constexpr std::array<std::string_view, 7> kNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                          "Thursday", "Friday", "Saturday"};
  for (size_t i = 0; i < kNames.size(); ++i)
    if (static_cast<double>(i) == day) return std::string(kNames[i]);
  return {};
}

errors::Error ParseStartDay(std::string_view name, std::optional<double> whenEmpty, double& day) {
  // An empty name falls back to whenEmpty when one is given. Without it, the empty name fails the
  // lookup below and returns the error.
  if (name.empty() && whenEmpty) {
    day = *whenEmpty;
    return {};
  }
  auto number = WeekdaysNumber(Lower(name));
  if (!number) return fmt::Errorf(messages::INVALID_START_DAY_FOR_CMW, name);
  day = *number;
  return {};
}

std::string ProviderSuffix(std::string_view id) {
  // The All provider gets no label.
  if (id == "All") return "";
  return std::string(cmdutil::ProviderLabel(id));
}

std::string FormatPhase(std::string_view phase) {
  static constexpr std::pair<std::string_view, std::string_view> kPhases[] = {
      {"Unknown", "Unknown"},
      {"Cluster in healthy state", "Healthy"},
      {"Cluster deleted", "Deleted"},
      {"Cluster has been paused", "Paused"},
      {"Cluster creation request received", "Create Requested"},
      {"Cluster provisioning in progress", "Provisioning"},
      {"Modify request received", "Modify Requested"},
      {"Modification in progress", "Modifying"},
      {"Switchover in progress", "Switching over"},
      {"Failing over", "Failing"},
      {"Setting up primary", "Setting Primary"},
      {"Creating a new replica", "Creating Replica"},
      {"Upgrading cluster", "Upgrading"},
      {"Cluster upgrade failed", "Upgrade Failed"},
      {"Waiting for user action", "Waiting Action"},
      {"Applying configuration", "Applying Config"},
      {"Detecting recovery origin", "Detecting Recovery"},
      {"Setting up TLS infrastructure", "Setting TLS"},
      {"Setting up cloud provider", "Setting Cloud"},
      {"Creating QORVN cluster", "Creating QORVN"},
      {"Taking first backup", "Taking Backup"},
      {"Cluster creation request received, Provisioning new DP", "Provisioning DP"},
  };
  for (const auto& [text, label] : kPhases)
    if (text == phase) return std::string(label);
  // A phase not in the table is shown unchanged.
  return std::string(phase);
}

std::vector<apiv3::AllowedIpRange> ParseCIDRBlocks(std::string_view text) {
  std::vector<apiv3::AllowedIpRange> ranges;
  std::string all = trim(text);
  // Blank input gives no ranges, which store turns into an absent allow-list.
  if (all.empty()) return ranges;
  for (const auto& piece : split(all, ',')) {
    if (piece.find('=') == std::string::npos) {
      ranges.push_back({.CidrBlock = trim(piece), .Description = ""});
      continue;
    }
    auto parts = split(piece, '=');
    ranges.push_back({.CidrBlock = trim(parts[0]), .Description = trim(parts[1])});
  }
  return ranges;
}

Tags ParseTags(const std::vector<std::string>& values) {
  Tags tags;
  for (const auto& v : values) {
    // Splits at the first =, so env=a=b gives name env with color a=b, and a bare name gets an
    // empty color.
    auto eq = v.find('=');
    if (eq == std::string::npos)
      tags.push_back({.Name = v, .Color = ""});
    else
      tags.push_back({.Name = v.substr(0, eq), .Color = v.substr(eq + 1)});
  }
  return tags;
}

namespace {
std::string joinAmp(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : "&") + i;
  return out;
}
}  // namespace

std::string MarshalPgConfig(const apiv3::Nullable<std::vector<apiv3::ArrayOfNameValueObjectsInner>>& list) {
  // A null list gives an empty text.
  if (!list) return {};
  std::vector<std::string> items;
  for (const auto& e : *list)
    if (!e.Name.empty() && !e.Value.empty()) items.push_back(e.Name + "=" + e.Value);
  return joinAmp(items);
}

std::string MarshalPgBouncerSettings(const std::shared_ptr<apiv3::PgBouncer>& pgBouncer, std::string_view operation) {
  // A missing PgBouncer or missing settings give an empty text.
  if (!pgBouncer || !pgBouncer->Settings) return {};
  std::vector<std::string> items;
  for (const auto& s : *pgBouncer->Settings)
    if (s.Operation == operation) items.push_back(s.Name + "=" + s.Value);
  return joinAmp(items);
}

std::optional<std::vector<apiv3::ArrayOfNameValueObjectsInner>> ParsePGConfig(
    const std::optional<std::map<std::string, std::string>>& config) {
  // A missing map stays missing, so a flag that was not given stays distinct from an empty one.
  if (!config) return std::nullopt;
  std::vector<apiv3::ArrayOfNameValueObjectsInner> list;
  for (const auto& [name, value] : *config) list.push_back({.Name = trim(name), .Value = trim(value)});
  // Sorting after trimming is needed because the map orders the untrimmed names. For example, " z"
  // and "a" arrive in that order and leave as a and then z.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  return list;
}

PairList BuildPgConfigList(const std::vector<apiv3::ArrayOfNameValueObjectsInner>& list) {
  PairList pairs;
  // Keeps the list order. Every pair has two items, so PGConfigMap::ToAPI keeps them all.
  for (const auto& e : list) pairs.push_back({e.Name, e.Value});
  return pairs;
}

PairList BuildCIDRList(const std::vector<apiv3::AllowedIpRange>& list) {
  PairList pairs;
  for (const auto& e : list) pairs.push_back({e.CidrBlock, e.Description});
  return pairs;
}

errors::Error AppendConfigMapToPgBouncerSettings(PairList& pairs, std::vector<apiv3::PgBouncerSettings>& settings,
                                                 std::string_view operation) {
  // Sorts the caller's pairs in place, then appends to settings without clearing it.
  sortByName(pairs);
  for (const auto& p : pairs) {
    // When a pair has the wrong size, settings keeps the items appended before it.
    if (p.size() != 2) return errors::New("the config item should be a key-value pair");
    settings.push_back({.Name = p[0], .Operation = std::string(operation), .Value = p[1]});
  }
  return {};
}

// std::map is already ordered by key, so this returns a copy.
std::map<std::string, std::string> SortStringMap(const std::map<std::string, std::string>& m) { return m; }

errors::Error GetInstanceByID(apiv3::CloudProvidersApi& api, const apiv3::RequestContext& ctx,
                              const std::string& provider, const std::string& region,
                              const apiv3::CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts* opts,
                              std::string_view id, apiv3::CloudProviderRegionInstanceType& out) {
  // Lists every instance type of the provider and region, then searches them by id.
  auto r = api.GetCloudProviderRegionInstanceTypes(ctx, provider, region, opts);
  if (r.err) return r.err;
  if (r.value.Data)
    for (const auto& t : *r.value.Data)
      if (t.InstanceTypeId == id) {
        out = t;
        return {};
      }
  // Reached when the list is absent or holds no type with this id; an API error has already been
  // returned, unchanged.
  return fmt::Errorf("unable to fetch details for %q instance type", id);
}

double parseNodes(std::string_view sourceArch, const cli::FlagSet& flags, double sourceNodes) {
  // An unchanged replicas flag keeps the source's node count, but only for an ha source.
  if (!flags.Changed(FlagConsts.HAReplicas.Long) && sourceArch == "ha") return sourceNodes;
  auto replicas = flags.GetInt(FlagConsts.HAReplicas.Long);
  if (!replicas) return 1;
  // The node count is the replicas plus one, so 2 replicas give 3 nodes; when GetInt gives no
  // value, the count is 1.
  return static_cast<double>(*replicas) + 1;
}

std::string getClusterAllowedIPList(ClusterServ& serv) {
  auto source = serv.GetSourceClusterPtr();
  // No source or no ranges give "[ ]" with a space, while a present but empty list gives "[]".
  if (!source || !source->AllowedIpRanges) return "[ ]";
  std::string out;
  for (const auto& r : *source->AllowedIpRanges) out += (out.empty() ? "" : ",") + r.CidrBlock + "=" + r.Description;
  return "[" + out + "]";
}

}  // namespace skyherd::cmd::cluster::common
