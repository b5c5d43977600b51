/*
 * Tests ValidateRecord through Validate on a record whose fields cover text, optional text and
 * number, number, flag, a record held by value, a list, a shared pointer, a keyless field and an
 * any value. The field tables built with file::Field and the rule tables are found by
 * argument-dependent lookup as RecordOf and RulesOf. Each case changes a copy of valid() and
 * compares the whole error text. Further tests cover rules that cannot be checked, the YAML
 * extension, and the network and architecture values.
 */
#include "pkg/validation/validation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pkg/file/record.hpp"

namespace skyherd::validation {
namespace {

struct Group {
  std::string Region;
};
struct Storage {
  std::string VolumeType;
};
struct Passport {
  std::string Name;
};
struct CreateFile {
  std::string ClusterName;
  std::string Password;
  std::optional<std::string> Version;
  double Replicas = 0;
  bool Accepted = false;
  std::optional<double> Size;
  Storage Storage_;
  std::vector<Group> Groups;
  std::shared_ptr<Passport> Owner;
  // Described with key "-", so messages name it NoKey.
  std::string NoKey;
  value::Value Extra;
};

using file::Field;

const apiv3::FieldInfo kGroupFields[] = {Field<&Group::Region>("region", "Region")};
const apiv3::RecordInfo& RecordOf(const Group*) {
  static constexpr apiv3::RecordInfo info{"Group", kGroupFields, 1};
  return info;
}
const apiv3::FieldInfo kStorageFields[] = {Field<&Storage::VolumeType>("volumeType", "VolumeType")};
const apiv3::RecordInfo& RecordOf(const Storage*) {
  static constexpr apiv3::RecordInfo info{"Storage", kStorageFields, 1};
  return info;
}
const apiv3::FieldInfo kPassportFields[] = {Field<&Passport::Name>("name", "Name")};
const apiv3::RecordInfo& RecordOf(const Passport*) {
  static constexpr apiv3::RecordInfo info{"Passport", kPassportFields, 1};
  return info;
}
const apiv3::FieldInfo kCreateFileFields[] = {
    Field<&CreateFile::ClusterName>("clusterName", "ClusterName"),
    Field<&CreateFile::Password>("password", "Password"),
    Field<&CreateFile::Version>("version", "Version"),
    Field<&CreateFile::Replicas>("replicas", "Replicas"),
    Field<&CreateFile::Accepted>("accepted", "Accepted"),
    Field<&CreateFile::Size>("size", "Size"),
    Field<&CreateFile::Storage_>("storage", "Storage"),
    Field<&CreateFile::Groups>("groups", "Groups"),
    Field<&CreateFile::Owner>("owner", "Owner"),
    Field<&CreateFile::NoKey>("-", "NoKey"),
    Field<&CreateFile::Extra>("extra", "Extra"),
};
const apiv3::RecordInfo& RecordOf(const CreateFile*) {
  static constexpr apiv3::RecordInfo info{"CreateFile", kCreateFileFields, std::size(kCreateFileFields)};
  return info;
}

constexpr FieldRules kStorageRules[] = {{"volumeType", "required"}};
constexpr FieldRules kGroupRules[] = {{"region", "required"}};
// The "storage" row's own "required" is not run, because storage is held by value and checked
// through kStorageRules; "groups" is a list, so its entries are not checked. The "-" row matches
// the field whose key is "-".
constexpr FieldRules kCreateFileRules[] = {
    {"clusterName", "required"},
    {"password", "gte=12"},
    {"version", "required"},
    {"replicas", "required,gte=2"},
    {"accepted", "required"},
    {"size", "gte=10"},
    {"storage", "required", kStorageRules},
    {"groups", "required", kGroupRules},
    {"owner", "required"},
    {"-", "gte=3"},
    {"extra", "required"},
};
std::span<const FieldRules> RulesOf(const CreateFile*) { return kCreateFileRules; }

CreateFile valid() {
  CreateFile f;
  f.ClusterName = "main";
  // Exactly 12 characters, the fewest that gte=12 allows.
  f.Password = "123456789012";
  f.Version = "16";
  // 2 is the least value gte=2 allows, and it is non-zero for required.
  f.Replicas = 2;
  f.Accepted = true;
  // Size has only gte=10, so 10 is the boundary.
  f.Size = 10;
  f.Storage_.VolumeType = "gp3";
  f.Groups = {Group{}};  // entries are not checked
  // A held Passport, even with an empty name, satisfies required because owner has no nested
  // rules.
  f.Owner = std::make_shared<Passport>();
  f.NoKey = "abc";
  // An any value counts once present, so an empty list passes required.
  f.Extra = value::List{};
  return f;
}

std::string line(const std::string& field, const std::string& message) {
  return "field validation for '" + field + "' is failed, " + message + "\n";
}
const std::string kRequired = "this field is required";
const std::string kGte12 = "should greater than or equal to 12";

TEST(Validate, Rules) {
  // Replicas 0 fails required and stops there, while 1 passes required and fails gte=2. An empty
  // optional text is present. Clearing Groups passes because an empty list is present, while a
  // reset Owner is absent.
  struct Case {
    std::string name;
    void (*change)(CreateFile&);
    std::string error;  // empty: valid
  } cases[] = {
      {"valid", [](CreateFile&) {}, ""},
      {"missing name and short password", [](CreateFile& f) { f.ClusterName.clear(), f.Password = "12345678901"; },
       "validation error: " + line("clusterName", kRequired) + line("password", kGte12)},
      {"empty password fails gte, not required", [](CreateFile& f) { f.Password.clear(); },
       "validation error: " + line("password", kGte12)},
      {"characters, not bytes", [](CreateFile& f) { f.Password = "ééééééééééé"; },
       "validation error: " + line("password", kGte12)},
      {"absent optional", [](CreateFile& f) { f.Version.reset(), f.Size.reset(); },
       "validation error: " + line("version", kRequired) + line("size", "should greater than or equal to 10")},
      {"empty optional text is present", [](CreateFile& f) { f.Version = ""; }, ""},
      {"first failing rule only", [](CreateFile& f) { f.Replicas = 0; },
       "validation error: " + line("replicas", kRequired)},
      {"second rule", [](CreateFile& f) { f.Replicas = 1; },
       "validation error: " + line("replicas", "should greater than or equal to 2")},
      {"false flag", [](CreateFile& f) { f.Accepted = false; }, "validation error: " + line("accepted", kRequired)},
      {"record held by value", [](CreateFile& f) { f.Storage_.VolumeType.clear(); },
       "validation error: " + line("volumeType", kRequired)},
      {"absent list and record", [](CreateFile& f) { f.Groups.clear(), f.Owner.reset(); },
       "validation error: " + line("owner", kRequired)},
      {"field without a key", [](CreateFile& f) { f.NoKey = "ab"; },
       "validation error: " + line("NoKey", "should greater than or equal to 3")},
      {"absent any value", [](CreateFile& f) { f.Extra = value::Value(); },
       "validation error: " + line("extra", kRequired)},
      {"any value holding empty text", [](CreateFile& f) { f.Extra = ""; }, ""},
  };
  // Each case starts from the valid record, so its error names only the changed fields, in
  // declaration order.
  for (const auto& c : cases) {
    CreateFile f = valid();
    c.change(f);
    // A passing case expects the empty message.
    EXPECT_EQ(Validate(f).message(), c.error) << c.name;
  }
}

struct Odd {
  std::string Name;
  bool Flag = false;
};
const apiv3::FieldInfo kOddFields[] = {Field<&Odd::Name>("name", "Name"), Field<&Odd::Flag>("flag", "Flag")};
const apiv3::RecordInfo& RecordOf(const Odd*) {
  static constexpr apiv3::RecordInfo info{"Odd", kOddFields, 2};
  return info;
}

TEST(Validate, RulesThatCannotBeChecked) {
  const Odd odd{"x", true};
  // gte comes first and fails, so required is never reached.
  const FieldRules order[] = {{"name", "gte=12,required"}};
  EXPECT_EQ(ValidateRecord(RecordOf(&odd), order, &odd).message(), "validation error: " + line("name", kGte12));
  // The empty tag on name gives no rules; flag is a bool, which gte cannot measure, so the walk
  // stops with an error and no validation lines.
  const FieldRules emptyFirst[] = {{"name", ""}, {"flag", "gte=1"}};
  EXPECT_EQ(ValidateRecord(RecordOf(&odd), emptyFirst, &odd).message(),
            "undefined validation rule \"gte\" on field \"flag\"");
  // oneof has a message, but check knows only required and gte.
  const FieldRules unknown[] = {{"name", "oneof=a b"}};
  EXPECT_EQ(ValidateRecord(RecordOf(&odd), unknown, &odd).message(),
            "undefined validation rule \"oneof\" on field \"name\"");
}

TEST(Validate, YAMLExtension) {
  // Any letter case passes, and the extension is taken from the last path element after either
  // separator.
  for (const char* ok : {"config.YAML", "dir.d\\config.Yaml", "a/b/c.yaml", ".yaml"})
    EXPECT_TRUE(ValidateYAMLExt(ok)) << ok;
  // "conf.yaml\config" and "conf.yaml/config" end in a name without a dot.
  for (const char* bad : {"config.yml", "config", "conf.yaml\\config", "conf.yaml/config", ""})
    EXPECT_FALSE(ValidateYAMLExt(bad)) << bad;
}

TEST(Validate, NetworkAndArchitecture) {
  for (const char* ok : {"Private", "PUBLIC", "public"}) EXPECT_FALSE(Network(ok)) << ok;
  // The message text comes from messages::INVALID_NETWORK_TYPE, with the value as typed.
  EXPECT_EQ(Network("Privat").message(),
            R"(Invalid value for network setting "Privat", please choose from "private" or "public")");
  for (const char* ok : {"HA", "Single", "VXDM"}) EXPECT_FALSE(Architecture(ok)) << ok;
  EXPECT_EQ(Architecture("eha").message(),
            R"(Invalid value for cluster architecture "eha", please choose from "single"/"ha")");
}

}  // namespace
}  // namespace skyherd::validation
