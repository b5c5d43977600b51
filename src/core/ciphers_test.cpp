/*
 * Tests provider lookup by its exact lowercase name, and checks that a failed selection keeps the
 * current provider. It also covers the AES round trip with its fixed output and the rejection of a
 * wrong password, changed bytes or bad hex, and the pass-through provider.
 */
#include "core/ciphers.hpp"

#include <gtest/gtest.h>

#include "core/encryption.hpp"

namespace skyherd::core {
namespace {

TEST(Encryption, ProvidersBySelectionName) {
  std::shared_ptr<const EncryptionProvider> p;
  for (const char* name : {"aes256", "plaintext"}) {
    ASSERT_FALSE(NewEncryptionProvider(name, p));
    EXPECT_EQ(p->Name(), name);
  }
  // Names are case-sensitive, and empty text is unknown too.
  for (const char* name : {"AES256", "", "rot13"}) {
    auto err = NewEncryptionProvider(name, p);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.message(), std::string("unknown encryption provider: ") + name);
  }
  ASSERT_TRUE(SelectEncryptionProvider("rot13"));
  EXPECT_EQ(CurrentEncryptionProvider()->Name(), "aes256");  // the current one stays
  ASSERT_FALSE(SelectEncryptionProvider("plaintext"));
  EXPECT_EQ(CurrentEncryptionProvider()->Name(), "plaintext");
  // Selection is process-wide, so aes256 is put back for the other tests.
  ASSERT_FALSE(SelectEncryptionProvider("aes256"));
}

TEST(Encryption, Aes256RoundTripAndTagCheck) {
  AES256Provider aes;
  std::string hex, plain, raw;
  ASSERT_FALSE(aes.EncryptString("pw", "secret value", hex));
  // 12 plaintext bytes plus a 16-byte tag, two hex digits each.
  EXPECT_EQ(hex.size(), (12 + 16) * 2u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  ASSERT_FALSE(aes.DecryptString("pw", hex, plain));
  EXPECT_EQ(plain, "secret value");
  // The nonce is fixed, so the same input gives the same text.
  std::string again;
  ASSERT_FALSE(aes.EncryptString("pw", "secret value", again));
  EXPECT_EQ(again, hex);
  EXPECT_TRUE(aes.DecryptString("other", hex, plain));
  std::string tampered = hex;
  // Changing the first hex digit changes the first ciphertext byte, so the tag check fails.
  tampered[0] = tampered[0] == '0' ? '1' : '0';
  EXPECT_TRUE(aes.DecryptString("pw", tampered, plain));
  // "abc" has odd length, "zz" is not hex, and "" decodes to fewer bytes than a tag.
  for (const char* bad : {"abc", "zz", ""}) EXPECT_TRUE(aes.DecryptString("pw", bad, plain)) << bad;
  ASSERT_FALSE(aes.Encrypt("pw", "", raw));
  EXPECT_EQ(raw.size(), 16u);
  ASSERT_FALSE(aes.Decrypt("pw", raw, plain));
  EXPECT_EQ(plain, "");
}

TEST(Encryption, PlaintextLeavesValuesAlone) {
  PlaintextProvider p;
  std::string out;
  ASSERT_FALSE(p.DecryptString("pw", "not hex", out));
  EXPECT_EQ(out, "not hex");
  ASSERT_FALSE(p.EncryptString("pw", "v", out));
  EXPECT_EQ(out, "v");
}

}  // namespace
}  // namespace skyherd::core
