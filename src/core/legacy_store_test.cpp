/*
 * Checks the AES provider against pinned values and against an independent OpenSSL seal, then
 * drives LegacyStore over a temporary credentials.json. The fixture supplies the store's sources:
 * a map for the environment, a prompt that records its message and answers with typed, a provider
 * that tests can swap, and a lock wait of zero. Tests cover where the master password comes from,
 * that it is held only after success, the error texts of authentication and record failures, and
 * the removal of a context entry under the lock file.
 */
#include "core/legacy_store.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <map>

#include "core/ciphers.hpp"
#include "core/console.hpp"
#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Computed once outside this code base (PBKDF2-HMAC-SHA-256, salt "vrom", 4096 rounds,
// AES-256-GCM, nonce 7a19f3c2b85e406d91ac2e57) for the password below.
constexpr const char* kPassword = "correct horse battery staple";
constexpr const char* kSealedToken = "75ec0f30fbc4bb33deb23ba8f92e3d91c381842c1feb3c72b02ea4640b87991dfd95493984e41347";
constexpr const char* kToken = "header.payload.signature";
constexpr const char* kArtifact =
    "6ee2173cfbc4f163d2aa24b3fd383392cb95993a04ec2a372b67586e27f672126a3b0106d9cd421ca90cdf5a07"
    "aec8a484012940d221609a6c9445d85886eaca7e284de39845a576d238bc225554fdf5aea953aa2e9b4695";

// Sealing the known text under kPassword must give exactly kArtifact, so sealing repeats for a
// given password; checkPassword's comparison depends on that.
TEST(LegacyCipher, PinnedVectorAndArtifact) {
  AES256Provider aes;
  std::string plain, artifact;
  ASSERT_FALSE(aes.DecryptString(kPassword, kSealedToken, plain));
  EXPECT_EQ(plain, kToken);
  ASSERT_FALSE(aes.EncryptString(kPassword, MasterPasswordKnownText, artifact));
  EXPECT_EQ(artifact, kArtifact);
}

// Seals a value with OpenSSL directly, independently of the provider's own code.
std::string sealWithOpenSsl(const std::string& password, const std::string& salt, int rounds,
                            const std::string& plain) {
  // 32 bytes, the key length of AES-256, derived from the password as the comment above describes.
  std::array<unsigned char, 32> key;
  const std::array<unsigned char, 12> nonce = {0x7a, 0x19, 0xf3, 0xc2, 0xb8, 0x5e, 0x40, 0x6d, 0x91, 0xac, 0x2e, 0x57};
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), rounds,
                    EVP_sha256(), 32, key.data());
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nonce.data());
  // GCM adds no padding, so the output is a ciphertext as long as the plain text, followed by room
  // for the 16-byte tag.
  std::string out(plain.size() + 16, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  int len = 0, tail = 0;
  EVP_EncryptUpdate(ctx, o, &len, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, o + len, &tail);
  // The tag goes right after the ciphertext, at offset plain.size(), since the final step writes
  // no bytes in GCM.
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, o + plain.size());
  EVP_CIPHER_CTX_free(ctx);
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  // Each byte becomes two lowercase digits, high nibble first: 0x7a gives "7a".
  for (unsigned char c : out) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

TEST(LegacyCipher, OpensWhatOpenSslSealsWithTheSameParameters) {
  AES256Provider aes;
  // The nonce is not part of the output, so a successful open shows the provider uses this same
  // nonce, salt and round count.
  std::string sealed = sealWithOpenSsl("pw", "vrom", 4096, "refresh-token-value");
  std::string plain;
  ASSERT_FALSE(aes.DecryptString("pw", sealed, plain));
  EXPECT_EQ(plain, "refresh-token-value");
  std::string upper = sealed;
  for (auto& c : upper) c = static_cast<char>(std::toupper(c));
  ASSERT_FALSE(aes.DecryptString("pw", upper, plain));  // hexadecimal in either case
  // Another salt or round count gives another key, which the tag check refuses.
  EXPECT_TRUE(aes.DecryptString("pw", sealWithOpenSsl("pw", "salt", 4096, "x"), plain));
  EXPECT_TRUE(aes.DecryptString("pw", sealWithOpenSsl("pw", "vrom", 4095, "x"), plain));
}

// A legacy credentials file in a temporary application directory.
class LegacyStoreTest : public ::testing::Test {
 protected:
  // Every store built by the fixture reads and writes credsPath inside the temporary directory.
  void SetUp() override { store.SetConfigFile(credsPath); }
  void load(const std::string& text) {
    writeFile(credsPath, text);
    // An ASSERT inside a helper ends only the helper, so a failed read does not stop the calling
    // test.
    ASSERT_FALSE(store.ReadInConfig());
  }
  static std::string seal(const std::string& value) {
    std::string out;
    AES256Provider().EncryptString(kPassword, value, out);
    return out;
  }
  // A file with one record "id1" named "prod" and the artifact of kPassword.
  std::string legacyFile(const std::string& secure = "") const {
    // "cipher": 7 is no string, so the record also shows that "cipher" is skipped before the type
    // check. The extra secure text lands inside "secure" after refresh_token. "keep" sits outside
    // "credentials" to show that a rewrite keeps unrelated members. The plain members are name,
    // address, port and token_type.
    return R"({"credentials": {"master": {"artifact": ")" + std::string(kArtifact) +
           R"("}, "contexts": {"skyherd": "id1", "other": "id9"}, "skyherd": {"id1": {
             "name": "prod", "address": "api.example", "port": "443", "token_type": "Bearer",
             "secure": {"cipher": 7, "access_token": ")" +
           seal("at") + R"(",
             "refresh_token": ")" +
           seal("rt") + "\"" + secure + "}}}}, \"keep\": 1}";
  }
  LegacyStore makeStore() {
    // Each call builds a new LegacyStore, so no password is held from one store to the next.
    return LegacyStore(LegacySources{&store, [this] { return dir.path(); },
                                     [this](const char* name) {
                                       auto it = env.find(name);
                                       return it == env.end() ? std::string() : it->second;
                                     },
                                     [this](std::string_view message, std::string& out) {
                                       prompts.emplace_back(message);
                                       out = typed;
                                       return errors::Error();
                                     },
                                     [this] { return provider; },
                                     /*lockSeconds=*/0});
  }
  TempDir dir;
  std::string credsPath = dir / "credentials.json";
  ConfigStore store;
  std::map<std::string, std::string> env;
  std::vector<std::string> prompts;
  std::string typed = kPassword;
  std::shared_ptr<const EncryptionProvider> provider = std::make_shared<AES256Provider>();
};

TEST_F(LegacyStoreTest, DeciphersWithThePasswordFileAndHoldsIt) {
  load(legacyFile());
  // The spaces and the newline around the password are trimmed away when it is read.
  writeFile(dir / "master_password", std::string("  ") + kPassword + "\n");
  auto legacy = makeStore();
  auto ids = legacy.GetCredentials("skyherd");
  ASSERT_TRUE(ids && ids->isMap());
  EXPECT_EQ(ids->asMap().size(), 1u);
  LegacyRecord rec;
  ASSERT_FALSE(legacy.GetCredential("skyherd", "id1", rec));
  EXPECT_EQ(rec.secrets, (std::map<std::string, std::string>{{"access_token", "at"}, {"refresh_token", "rt"}}));
  // Four members, because "secure" goes to secrets instead.
  EXPECT_EQ(rec.plain.size(), 4u);
  EXPECT_EQ(rec.plain.at("name").asString(), "prod");
  // Held for the rest of the run: the file is not needed again.
  ::unlink((dir / "master_password").c_str());
  ASSERT_FALSE(legacy.GetCredential("skyherd", "id1", rec));
  // The second call neither read the file nor prompted.
  EXPECT_TRUE(prompts.empty());
}

TEST_F(LegacyStoreTest, PasswordFileFromTheEnvironmentElseAPrompt) {
  load(legacyFile());
  writeFile(dir / "elsewhere", kPassword);
  writeFile(dir / "master_password", "wrong");
  // The variable wins over master_password in the application directory, which holds a wrong
  // password here.
  env[MasterPasswordFileEnv] = dir / "elsewhere";
  std::string password;
  ASSERT_FALSE(makeStore().Authenticate(password));
  EXPECT_EQ(password, kPassword);
  // A variable naming a missing file leads to the prompt; the default file is not tried.
  env[MasterPasswordFileEnv] = dir / "missing";
  ASSERT_FALSE(makeStore().Authenticate(password));
  // Only the second store prompted, with the store's fixed message.
  EXPECT_EQ(prompts, std::vector<std::string>{"Enter master password"});
}

// The password file is read only when it is a small regular file: a FIFO (whose opening would
// wait for a writer) or a file past the limit fails the authentication, without a prompt.
TEST_F(LegacyStoreTest, PasswordFileThatIsNoSmallRegularFile) {
  load(legacyFile());
  const std::string fifo = dir / "fifo", large = dir / "large";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  writeFile(large, kPassword, 0600);
  // One byte past kMaxFileBytes is enough to be refused.
  ASSERT_EQ(::truncate(large.c_str(), kMaxFileBytes + 1), 0);
  const std::pair<std::string, std::string> cases[] = {{fifo, "not a regular file"},
                                                       {large, "larger than the limit of 4 MiB"}};
  for (const auto& [path, reason] : cases) {
    env[MasterPasswordFileEnv] = path;
    std::string password;
    EXPECT_EQ(makeStore().Authenticate(password).message(), "authentication failure: read " + path + ": " + reason);
  }
  // Neither failure fell back to the prompt.
  EXPECT_TRUE(prompts.empty());
}

TEST_F(LegacyStoreTest, AuthenticationFailures) {
  struct Case {
    std::string file;      // content of credentials.json
    std::string password;  // content of master_password
    mode_t mode;
    std::string error;
  } cases[] = {
      {legacyFile(), "wrong password", 0600, "authentication failure: incorrect password provided"},
      {legacyFile(), kPassword, 0644, "authentication failure: master_password file perms not 0600"},
      {R"({"credentials": {"master": {"artifact": 5}}})", kPassword, 0600,
       "authentication failure: master password artifact missing"},
      {R"({"credentials": {}})", kPassword, 0600, "authentication failure: master password artifact missing"},
  };
  for (const auto& c : cases) {
    load(c.file);
    writeFile(dir / "master_password", c.password, c.mode);
    auto legacy = makeStore();
    std::string password;
    auto err = legacy.Authenticate(password);
    EXPECT_EQ(err.message(), c.error);
    // The failure text never contains what was read from the password file.
    EXPECT_EQ(err.message().find(c.password), std::string::npos);
    // Nothing is held after a failure: the next call reads the file again.
    writeFile(dir / "master_password", kPassword);
    // After the right password is written, only the cases whose file has a valid artifact succeed,
    // so the earlier failure was not held.
    EXPECT_EQ(static_cast<bool>(legacy.Authenticate(password)), c.file != legacyFile()) << c.error;
  }
}

TEST_F(LegacyStoreTest, DisabledPromptIsAnAuthenticationFailure) {
  load(legacyFile());
  writeFile(dir / "nrvl.json", R"({"properties": {"prompt_enabled": false}})");
  // Points the settings at a file that turns prompting off, which the real GetPwd consults.
  SettingsStore().SetConfigFile(dir / "nrvl.json");
  // An empty environment and no master_password file send Authenticate to the real GetPwd.
  LegacyStore legacy(LegacySources{&store, [this] { return dir.path(); }, [](const char*) { return std::string(); },
                                   GetPwd, [this] { return provider; }});
  LegacyRecord rec;
  EXPECT_EQ(legacy.GetCredential("skyherd", "id1", rec).message(),
            "authentication failure: prompting is disabled, use the core cli to enable "
            "prompting [nrvl cli enable-prompt]");
  // The failure leaves the record untouched.
  EXPECT_TRUE(rec.secrets.empty());
}

TEST_F(LegacyStoreTest, RecordFailures) {
  struct Case {
    std::string secure;  // extra members of "secure"
    std::string id;
    std::string error;
  } cases[] = {
      {"", "id2", R"(no credential id "id2" found for module "skyherd")"},
      {R"(, "id_token": 1.5)", "id1", "unexpected type float64 found in source map"},
      {R"(, "id_token": true)", "id1", "unexpected type bool found in source map"},
      {R"(, "id_token": {})", "id1", "unexpected type map found in source map"},
      {R"(, "id_token": [])", "id1", "unexpected type slice found in source map"},
      {R"(, "id_token": null)", "id1", "unexpected type invalid found in source map"},
      {R"(, "id_token": "zz")", "id1", "invalid byte in hexadecimal text"},
      {R"(, "id_token": "00112233445566778899aabbccddeeff00")", "id1", "message authentication failed"},
  };
  // The right password is always available, so each failure comes from the record or from
  // deciphering. The type cases show kindName's names, and the last two come from the provider:
  // text that is not hexadecimal, and hex that fails the tag check.
  writeFile(dir / "master_password", kPassword);
  for (const auto& c : cases) {
    load(legacyFile(c.secure));
    LegacyRecord rec;
    EXPECT_EQ(makeStore().GetCredential("skyherd", c.id, rec).message(), c.error) << c.secure;
  }
}

TEST_F(LegacyStoreTest, PlaintextProviderTakesValuesAsTheyStandAfterTheCheck) {
  load(legacyFile(R"(, "id_token": "not ciphered")"));
  // This provider passes values through unchanged, but the check still seals with AES, so a wrong
  // password still fails.
  provider = std::make_shared<PlaintextProvider>();
  writeFile(dir / "master_password", "wrong");
  LegacyRecord rec;
  auto legacy = makeStore();
  EXPECT_EQ(legacy.GetCredential("skyherd", "id1", rec).message(),
            "authentication failure: incorrect password provided");
  writeFile(dir / "master_password", kPassword);
  // The same store now succeeds, because the earlier failure was not held.
  ASSERT_FALSE(legacy.GetCredential("skyherd", "id1", rec));
  EXPECT_EQ(rec.secrets.at("id_token"), "not ciphered");
  // The AES-sealed value comes back exactly as stored.
  EXPECT_EQ(rec.secrets.at("access_token"), seal("at"));
}

TEST_F(LegacyStoreTest, ContextCredential) {
  load(legacyFile());
  auto legacy = makeStore();
  EXPECT_EQ(legacy.GetContextCredential("skyherd"), "id1");
  // An unknown module gives empty text, not an error.
  EXPECT_EQ(legacy.GetContextCredential("nope"), "");
  EXPECT_EQ(legacy.DeleteContextCredential("").message(), "moduleName must be set");
  ASSERT_FALSE(legacy.DeleteContextCredential("skyherd"));
  EXPECT_EQ(legacy.GetContextCredential("skyherd"), "");
  EXPECT_EQ(legacy.GetContextCredential("other"), "id9");
  // The lock file is removed after the write.
  EXPECT_FALSE(FileExists(credsPath + ".lock"));
  // The rewrite keeps the file's mode at 0600.
  EXPECT_EQ(testing::modeOf(credsPath), 0600u);
  // Everything else stays, and the file is read as JSON with the module's entry gone.
  ConfigStore reread;
  reread.SetConfigFile(credsPath);
  ASSERT_FALSE(reread.ReadInConfig());
  EXPECT_EQ(reread.GetString("credentials.contexts.other"), "id9");
  EXPECT_FALSE(reread.IsSet("credentials.contexts.skyherd"));
  EXPECT_EQ(reread.GetString("credentials.skyherd.id1.name"), "prod");
  EXPECT_EQ(reread.GetString("keep"), "1");
}

TEST_F(LegacyStoreTest, ContextsWithoutMembersLeaveTheFileAlone) {
  for (std::string text : {R"({"credentials": {}})", R"({"credentials": {"contexts": {}}})"}) {
    load(text);
    ASSERT_FALSE(makeStore().DeleteContextCredential("skyherd"));
    // With missing or empty contexts, the file is left byte for byte.
    EXPECT_EQ(readFile(credsPath), text);
  }
  std::string others = R"({"credentials": {"contexts": {"other": "id9"}}})";
  load(others);
  ASSERT_FALSE(makeStore().DeleteContextCredential("skyherd"));
  // Rewritten even though no entry matched the module.
  EXPECT_NE(readFile(credsPath), others);  // rewritten all the same
}

TEST_F(LegacyStoreTest, LockFileOfALiveProcessBlocksTheRemoval) {
  load(legacyFile());
  std::string before = readFile(credsPath);
  // The parent process is running and is not this one, so the lock reads as held by another live
  // process.
  writeFile(credsPath + ".lock", std::to_string(::getppid()) + "\n");
  EXPECT_EQ(makeStore().DeleteContextCredential("skyherd").message(), "Locked by other process");
  // The busy lock stops the change before any write.
  EXPECT_EQ(readFile(credsPath), before);
  // A lock file whose owner has ended does not block.
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // A reaped child's id no longer runs, so its lock file is taken over.
  writeFile(credsPath + ".lock", std::to_string(child) + "\n");
  ASSERT_FALSE(makeStore().DeleteContextCredential("skyherd"));
  // A new store reads through the shared ConfigStore that the removal rewrote.
  EXPECT_EQ(makeStore().GetContextCredential("skyherd"), "");
}

}  // namespace
}  // namespace skyherd::core
