/*
 * Offers transparent data encryption (TDE) during create, restore and faraway-replica create, and
 * stores the chosen key id in the record's TdeKey. offersTde gates on Postgres type and whole
 * major version. listKeys reads the service's key list into KeyInfo values, and keyItems turns
 * them into records for a select prompt whose hook reads back the KeyId field. Create gates on the
 * record's provider and version and reports an empty list itself. Restore and faraway create gate
 * on the source cluster and fetch keys only when the select is shown.
 */
#include "apiv3/encryption_keys_api.hpp"
#include "cmd/cluster/common/steps_detail.hpp"
#include "messages/messages.hpp"
#include "pkg/context/context.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

using namespace detail;
using Labels = std::vector<std::string>;

namespace {

// A key of the service's key list as the steps read it.
struct KeyInfo {
  std::string KeyId;
  std::string KeyName;
};

// Whether the Postgres type and major version offer transparent data encryption.
errors::Error offersTde(const std::string& type, const std::string& version, bool& offers) {
  // The version must parse as a whole number, so "16.1" fails; major versions 16 and up qualify,
  // 15 does not.
  long long major = 0;
  if (auto err = parseWhole(version, major)) return err;
  offers = (type == "marrowfern" || type == "ozyr") && major > 15;
  return {};
}

// The usable keys of the record's provider and region, in the service's order.
errors::Error listKeys(ClusterServ& serv, std::vector<KeyInfo>& keys, bool& listedNone) {
  const auto& o = serv.GetClusterOptions();
  apiv3::EncryptionKeysApiGetEncryptionKeysOpts opts;
  opts.RegionId = o.Region;
  opts.CloudProviderId = o.Provider;
  // Keys are listed for the record's provider and region, not the source cluster's.
  auto r = serv.GetClientPtr()->EncryptionKeysApi->GetEncryptionKeys(requestContext(serv), &opts);
  if (r.err) return r.err;
  const auto& data = r.value.Data.value_or(std::vector<apiv3::OneOfencryptionKeysDataItems>{});
  // Reflects the raw response before filtering, so a list whose entries are all dropped still
  // counts as non-empty.
  listedNone = data.empty();
  for (const auto& entry : data) {
    const value::Value* id = nullptr;
    const value::Value* name = nullptr;
    if (entry.isMap())
      for (const auto& [k, v] : entry.asMap()) {
        if (k == "keyId") id = &v;
        if (k == "keyName") name = &v;
      }
    // A non-map entry, or an id or name that is not a string, is logged and skipped rather than
    // failing the step.
    if (!entry.isMap() || (id && !id->isString()) || (name && !name->isString())) {
      serv.GetContextPtr()->Log(fmt::Sprintf("Failed to copy object: %v", "the key entry is not a key record"));
      continue;
    }
    KeyInfo key{id ? id->asString() : "", name ? name->asString() : ""};
    // Entries missing an id or a name are dropped silently, e.g. an entry with only "keyId" is
    // never offered.
    if (!key.KeyId.empty() && !key.KeyName.empty()) keys.push_back(key);
  }
  return {};
}

prompt::Question keyChoice(ClusterServ& serv, std::shared_ptr<prompt::SelectPrompter> choice, bool skip) {
  choice->DisplayTemplate = "{{ .KeyName }}";
  auto& o = serv.GetClusterOptions();
  return {.Prompt = choice,
          .Label = std::string(messages::PROMPT_TDE_KEY_SELECT),
          .Skip = skip,
          .PostAnswerHook = [&o](const value::Value& key) {
            // Scans the selected record for the field named "KeyId", which keyItem supplies; no
            // match leaves TdeKey unchanged.
            for (const auto& f : key.asRecord().fields)
              if (f.name == "KeyId") o.TdeKey = f.value.asString();
          }};
}

// The field names must match what keyChoice's template and hook read.
value::Value keyItem(const KeyInfo& k) {
  return value::Record{"KeyInfo",
                       {value::Field{"KeyId", "keyId", std::nullopt, false, k.KeyId},
                        value::Field{"KeyName", "keyName", std::nullopt, false, k.KeyName}}};
}

std::vector<value::Value> keyItems(const std::vector<KeyInfo>& keys) {
  std::vector<value::Value> items;
  for (const auto& k : keys) items.push_back(keyItem(k));
  return items;
}

// Restore and faraway-replica create: the gate reads the source cluster.
errors::Error promptTDEKeyFromSource(ClusterServ& serv, bool skipByFlag) {
  const auto& s = source(serv);
  // Azure sources never ask, nor do sources without an encryption key.
  if (s.Provider && s.Provider->CloudProviderId == "hsky:azure") return {};
  if (!s.EncryptionKey) return {};
  bool offers = false;
  if (auto err = offersTde(s.PgType ? s.PgType->PgTypeId : "", s.PgVersion ? s.PgVersion->PgVersionId : "", offers))
    return err;
  if (!offers) return {};
  bool enable = false;
  // Answering no returns before the key list is fetched, leaving TdeKey as it was.
  if (auto err = prompts(serv).Ask({yesNo(messages::PROMPT_ENABLE_TDE, enable, skipByFlag)})) return err;
  if (!enable) return {};
  auto choice = std::make_shared<prompt::SelectPrompter>();
  // The list is fetched only when the select is shown; an empty list is left for the select prompt
  // to report.
  choice->ItemsFunc = [&serv](prompt::ItemList& out) -> errors::Error {
    std::vector<KeyInfo> keys;
    bool listedNone = false;
    if (auto err = listKeys(serv, keys, listedNone)) return err;
    out = keyItems(keys);
    return {};
  };
  return prompts(serv).Ask({keyChoice(serv, choice, skipByFlag)});
}

}  // namespace

errors::Error PromptTDEKeyCreate(ClusterServ& serv, const Labels&, const OverideParams*) {
  const auto& o = serv.GetClusterOptions();
  // Azure returns before the version is parsed, so an unparsable version is not an error there.
  if (o.Provider == "hsky:azure") return {};
  bool offers = false;
  if (auto err = offersTde(o.PostgresType, o.PostgresVersion, offers)) return err;
  bool enable = false;
  // Only TDE-capable type and version pairs ask the question; otherwise enable stays false and the
  // step ends.
  if (offers)
    if (auto err = prompts(serv).Ask({yesNo(messages::PROMPT_ENABLE_TDE, enable)})) return err;
  if (!enable) return {};
  std::vector<KeyInfo> keys;
  bool listedNone = false;
  if (auto err = listKeys(serv, keys, listedNone)) return err;
  // Unlike the source-gated path, create reports an empty key list with its own message.
  if (listedNone) return errors::New("no TDE keys available for the selected region");
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->Items = keyItems(keys);
  return prompts(serv).Ask({keyChoice(serv, choice, false)});
}

errors::Error PromptTDEKeyRestore(ClusterServ& serv, const Labels&, const OverideParams*) {
  // Restore skips both questions when the "tde-key" flag was given.
  return promptTDEKeyFromSource(serv, flagGiven(serv, "tde-key"));
}

errors::Error PromptTDEKeyFAR(ClusterServ& serv, const Labels&, const OverideParams*) {
  return promptTDEKeyFromSource(serv, false);
}

}  // namespace skyherd::cmd::cluster::common
