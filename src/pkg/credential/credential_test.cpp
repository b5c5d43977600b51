/*
 * Tests for credential::Store, run against a credentials.json in a fresh temporary directory.
 * StoreTest binds a ConfigStore to that file, seeds it with an empty "credentials" object and
 * builds a LegacyStore whose password prompt only records its message and fails. A test that
 * reaches a prompt therefore fails and leaves a trace in prompts. MigrationTest writes a legacy
 * layout whose secrets are sealed with AES256Provider under a known password. The tests check
 * exact bytes, sort order, file mode, migration and changes made at once by threads and a forked
 * process.
 */
#include "pkg/credential/credential.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

#include "core/ciphers.hpp"
#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::credential {
namespace {

using core::testing::modeOf;
using core::testing::readFile;
using core::testing::TempDir;
using core::testing::writeFile;

// An empty expected message means the name is accepted. Only exactly "." and ".." are refused, so
// "..." and ".hidden" pass. The last three cases are malformed UTF-8, as their messages say.
TEST(Credential, NamesThatCannotNameAFileAreRefused) {
  struct Case {
    const char* name;
    const char* error;  // empty: accepted
  } cases[] = {
      {"prod", ""},
      {"Prod-2 .x", ""},
      {"...", ""},
      {".hidden", ""},
      {"", "the credential name cannot be empty"},
      {".", R"(invalid credential name ".": "." and ".." cannot name a credential)"},
      {"..", R"(invalid credential name "..": "." and ".." cannot name a credential)"},
      {"a/b", R"(invalid credential name "a/b": a name cannot contain "/" or "\")"},
      {"/", R"(invalid credential name "/": a name cannot contain "/" or "\")"},
      {R"(a\b)", R"(invalid credential name "a\\b": a name cannot contain "/" or "\")"},
      {"caf\xc3\xa9 \xe2\x9c\x93", ""},
      {"a\xff", R"(invalid credential name "a\xff": a name must be valid UTF-8)"},
      {"\xc3", R"(invalid credential name "\xc3": a name must be valid UTF-8)"},
      {"over\xc0\xaflong", R"(invalid credential name "over\xc0\xaflong": a name must be valid UTF-8)"},
  };
  // Streaming c.name labels which case failed.
  for (const auto& c : cases) EXPECT_EQ(ValidateName(c.name).message(), c.error) << c.name;
}

class StoreTest : public ::testing::Test {
 protected:
  // Every test starts from an existing, well-formed file, written with put's default mode 0600.
  void SetUp() override {
    file.SetConfigFile(credsPath);
    put(R"({"credentials": {}})");
  }
  // The default mode matters: RecordsKeepTheirNamesExactly checks that Set leaves the file at
  // 0600.
  void put(const std::string& text, mode_t mode = 0600) { writeFile(credsPath, text, mode); }
  // Positional initialisation follows Credential's field order: "idp-token" lands in Auth0Token
  // and AccessKey stays empty. Reordering Credential's fields silently shifts these values.
  Credential full(const std::string& name) const {
    return {name,
            "api.example",
            "443",
            "Bearer",
            "skhd-token",
            "idp-token",
            "refresh",
            "id-token",
            "org1",
            "",
            std::string(AuthTypeOAuth2)};
  }
  // An Error tests true only when set, so EXPECT_FALSE asserts success. The result is still
  // returned so the test can go on.
  std::map<std::string, Credential> all() {
    std::map<std::string, Credential> out;
    EXPECT_FALSE(store.getWithMigration(out));
    return out;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    EXPECT_FALSE(store.GetCredentialNames(out));
    return out;
  }
  bool exists(const std::string& name) {
    bool found = false;
    EXPECT_FALSE(store.IsExist(name, found));
    return found;
  }

  TempDir dir;
  std::string credsPath = dir / "credentials.json";
  core::ConfigStore file;
  std::vector<std::string> prompts;
  // The prompt source records its message and fails. Tests that assert prompts is empty thereby
  // prove migration read master_password instead of asking. The lookup source answers every name
  // with an empty string.
  core::LegacyStore legacy{core::LegacySources{&file, [this] { return dir.path(); },
                                               [](const char*) { return std::string(); },
                                               [this](std::string_view message, std::string& out) {
                                                 prompts.emplace_back(message);
                                                 return errors::New("no console");
                                               },
                                               [] { return std::make_shared<core::AES256Provider>(); }}};
  // Declared last so file, dir and legacy are built before the store that refers to them.
  Store store{file, dir.path(), legacy};
};

// Byte order puts uppercase before '_' before lowercase, giving Prod, Zed, _x, alpha, prod. The
// sixth Set replaces "prod", so five records remain.
TEST_F(StoreTest, RecordsKeepTheirNamesExactly) {
  for (const char* name : {"prod", "Prod", "alpha", "Zed", "_x"}) ASSERT_FALSE(store.Set(full(name)));
  EXPECT_EQ(names(), (std::vector<std::string>{"Prod", "Zed", "_x", "alpha", "prod"}));
  EXPECT_TRUE(exists("Prod"));
  EXPECT_FALSE(exists("PROD"));
  Credential changed = full("prod");
  changed.SKHDToken = "new";
  ASSERT_FALSE(store.Set(changed));
  auto records = all();
  EXPECT_EQ(records.size(), 5u);
  EXPECT_EQ(records.at("prod").SKHDToken, "new");
  // The identity provider's token lives in memory only.
  Credential expected = changed;
  // Auth0Token is never written, so a reread record has it empty.
  expected.Auth0Token.clear();
  EXPECT_EQ(records.at("prod"), expected);
  EXPECT_EQ(readFile(credsPath).find("idp-token"), std::string::npos);
  EXPECT_EQ(modeOf(credsPath), 0600u);
}

TEST_F(StoreTest, WritesEveryKeyAndKeepsOtherMembers) {
  put(R"({"credentials": {}, "other": {"a": 1}})");
  // Only AccessKey and AuthType carry values; the empty members are still written, as the next
  // check shows.
  Credential imported{"key", "api.example", "443", "", "", "", "", "", "", "k-123", std::string(AuthTypeAccessKey)};
  ASSERT_FALSE(store.Set(imported));
  // Keys come out sorted, with two-space indent and a trailing newline, and the unrelated "other"
  // member survives the rewrite.
  EXPECT_EQ(readFile(credsPath), R"({
  "credentials": {
    "key": {
      "access_key": "k-123",
      "access_token": "",
      "address": "api.example",
      "auth_type": "access_key",
      "id_token": "",
      "name": "key",
      "organization": "",
      "port": "443",
      "refresh_token": "",
      "token_type": ""
    }
  },
  "other": {
    "a": 1
  }
}
)");
}

// A record is keyed by its "name" value, not its member key. Unknown members such as "extra" are
// ignored, missing ones read empty, and a member that is not an object is skipped.
TEST_F(StoreTest, ReadsRecordsUnderTheirNameValue) {
  put(R"({"credentials": {"member": {"name": "Real", "port": "1", "extra": 5},
                          "partial": {"name": "p"}, "skipped": "text"}})");
  EXPECT_EQ(names(), (std::vector<std::string>{"Real", "p"}));
  EXPECT_EQ(all().at("Real").Port, "1");
  EXPECT_FALSE(exists("member"));
  // A known member holding a non-text value fails the whole read and names the record.
  put(R"({"credentials": {"bad": {"name": "bad", "access_token": 12}}})");
  std::map<std::string, Credential> out;
  EXPECT_EQ(store.getWithMigration(out).message(),
            R"(cannot read the credential "bad": its member "access_token" is not text)");
}

TEST_F(StoreTest, DeleteRewritesTheFileEvenWithoutTheName) {
  ASSERT_FALSE(store.Set(full("a")));
  ASSERT_FALSE(store.Set(full("b")));
  std::string before = readFile(credsPath);
  // "A" differs from "a" only in case, so nothing is removed; identical bytes show the rewrite is
  // deterministic.
  ASSERT_FALSE(store.Delete("A"));
  EXPECT_EQ(readFile(credsPath), before);
  ASSERT_FALSE(store.Delete("a"));
  EXPECT_EQ(names(), std::vector<std::string>{"b"});
}

TEST_F(StoreTest, InvalidNamesAreNotStored) {
  std::string before = readFile(credsPath);
  // EXPECT_TRUE here means Set returned an error.
  for (const char* name : {"", ".", "..", "x/y", "x\\y"}) EXPECT_TRUE(store.Set(full(name)));
  EXPECT_EQ(readFile(credsPath), before);
}

TEST_F(StoreTest, UnboundStoreCreatesNoFiles) {
  core::ConfigStore unbound;
  Store nowhere(unbound, dir.path(), legacy);
  // Both calls fail before taking any lock, so no ".flock" file appears in the working directory.
  EXPECT_EQ(nowhere.Set(full("a")).message(), "configuration file not set");
  EXPECT_EQ(nowhere.Delete("a").message(), "configuration file not set");
  EXPECT_FALSE(core::FileExists(".flock"));
}

TEST_F(StoreTest, UnmigratedLegacyMembersReadAsOneEmptyRecord) {
  // Without master_password no migration runs. None of the three members has a "name" text, so all
  // read under the same empty name and collapse into one empty record.
  put(R"({"credentials": {"skyherd": {"id1": {"name": "x"}}, "contexts": {"skyherd": "id1"},
                          "master": {"artifact": "00"}}})");
  auto records = all();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.begin()->second, Credential{});
}

TEST_F(StoreTest, ConcurrentChangesKeepEachOther) {
  // Tasks of this process and another run change different records at the same time.
  pid_t child = ::fork();
  // The child uses only its own ConfigStore and ends with _exit, skipping the test framework's
  // teardown. A failed Set makes its exit status 1.
  if (child == 0) {
    core::ConfigStore childFile;
    childFile.SetConfigFile(credsPath);
    Store childStore(childFile, dir.path(), legacy);
    for (int i = 0; i < 20; ++i)
      if (childStore.Set(full("run" + std::to_string(i)))) ::_exit(1);
    ::_exit(0);
  }
  std::vector<std::thread> tasks;
  for (int t = 0; t < 3; ++t)
    tasks.emplace_back([this, t] {
      for (int i = 0; i < 10; ++i) EXPECT_FALSE(store.Set(full("task" + std::to_string(t) + "-" + std::to_string(i))));
    });
  for (auto& t : tasks) t.join();
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  // 20 records from the child plus 3 tasks times 10 gives 50; any lost update makes it fewer.
  EXPECT_EQ(names().size(), 50u);
}

// The legacy layout with master_password in the application directory.
class MigrationTest : public StoreTest {
 protected:
  // master_password holds this password, with a trailing newline in the successful test.
  static constexpr const char* kPassword = "m4ster";
  static std::string seal(const std::string& value) {
    std::string out;
    core::AES256Provider().EncryptString(kPassword, value, out);
    return out;
  }
  // "master.artifact" is MasterPasswordKnownText sealed under kPassword. "upgrade" lies outside
  // "credentials" and must survive. "current" uses the current layout, id2 has no name and a
  // numeric port, and id3 reuses the name "current".
  std::string legacyFile() const {
    return R"({"upgrade": {"v": 1}, "credentials": {
      "master": {"artifact": ")" +
           seal(std::string(core::MasterPasswordKnownText)) + R"("},
      "contexts": {"skyherd": "id1"},
      "current": {"name": "current", "access_key": "k"},
      "skyherd": {
        "id1": {"name": "prod", "address": "api.example", "port": "443", "token_type": "Bearer",
                "secure": {"cipher": "aes", "access_token": ")" +
           seal("at1") + R"(",
                           "refresh_token": ")" +
           seal("rt1") + R"(",
                           "id_token": ")" +
           seal("it1") + R"("}},
        "id2": {"port": 8443, "secure": {"access_token": ")" +
           seal("at2") + R"("}},
        "id3": {"name": "current", "secure": {}}}}})";
  }
  std::string masterPath = dir / "master_password";
};

TEST_F(MigrationTest, LegacyRecordsBecomePlainRecords) {
  put(legacyFile(), 0600);
  writeFile(masterPath, std::string(kPassword) + "\n");
  // Reading names triggers migration.
  EXPECT_EQ(names(), (std::vector<std::string>{"current", "id2", "prod"}));
  EXPECT_FALSE(core::FileExists(masterPath));
  EXPECT_EQ(modeOf(credsPath), 0600u);
  auto records = all();
  EXPECT_EQ(records.at("prod"),
            (Credential{"prod", "api.example", "443", "Bearer", "at1", "", "rt1", "it1", "", "", ""}));
  // A record without a name takes its id; members that are not text stay empty.
  EXPECT_EQ(records.at("id2"), (Credential{"id2", "", "", "", "at2", "", "", "", "", "", ""}));
  // A record of the current layout found beside the legacy members is kept as it was.
  EXPECT_EQ(records.at("current").AccessKey, "k");
  core::ConfigStore reread;
  reread.SetConfigFile(credsPath);
  ASSERT_FALSE(reread.ReadInConfig());
  for (const char* gone : {"credentials.master", "credentials.contexts", "credentials.skyherd"})
    EXPECT_FALSE(reread.IsSet(gone)) << gone;
  EXPECT_EQ(reread.GetString("upgrade.v"), "1");
  // Migrated once: the next operation finds nothing to do.
  std::string after = readFile(credsPath);
  // With master_password gone, Migrate does nothing and the file's bytes stay the same.
  EXPECT_FALSE(store.Migrate());
  EXPECT_EQ(readFile(credsPath), after);
  EXPECT_TRUE(prompts.empty());
}

TEST_F(MigrationTest, FailedMigrationChangesNothing) {
  put(legacyFile(), 0600);
  std::string before = readFile(credsPath);
  // A wrong password fails the known-text check: reads and writes both return the error, and the
  // file and master_password stay untouched.
  writeFile(masterPath, "not the password");
  std::vector<std::string> out;
  auto err = store.GetCredentialNames(out);
  EXPECT_EQ(err.message(), "authentication failure: incorrect password provided");
  EXPECT_TRUE(store.Set(full("new")));
  EXPECT_EQ(readFile(credsPath), before);
  EXPECT_TRUE(core::FileExists(masterPath));
}

TEST_F(MigrationTest, WithoutLegacyRecordsTheStoreBecomesEmpty) {
  // Only "master" is present, so migration leaves an empty store written in the canonical format.
  put(R"({"credentials": {"master": {"artifact": "00"}}})");
  writeFile(masterPath, "whatever");
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(core::FileExists(masterPath));
  EXPECT_EQ(readFile(credsPath), "{\n  \"credentials\": {}\n}\n");
}

}  // namespace
}  // namespace skyherd::credential
