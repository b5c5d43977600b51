#include "pkg/upgrade/replace.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/digest.hpp"
#include "core/testing.hpp"

namespace skyherd::upgrade {
namespace {

namespace fs = std::filesystem;

// A folder of its own with a copy of an executable in it.
class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe = (dir / "skyherd").string();
    core::testing::writeFile(exe, "#!/bin/sh\necho old\n", 0755);
  }
  core::testing::TempDir tmp;
  fs::path dir{tmp.path()};
  std::string exe;
};

TEST_F(ReplaceTest, ReplacesTheExecutableWithAnExecutableFileAndLeavesNothingBehind) {
  ASSERT_FALSE(CanUpdate(exe));
  ASSERT_FALSE(ReplaceExecutable(exe, "#!/bin/sh\necho new\n"));
  EXPECT_EQ(core::testing::readFile(exe), "#!/bin/sh\necho new\n");
  EXPECT_EQ(core::testing::modeOf(exe), 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ReplaceTest, AFolderThatTakesNoFileFails) {
  std::string inMissingFolder = (dir / "missing" / "skyherd").string();
  auto err = CanUpdate(inMissingFolder);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("missing/.skyherd.new"), std::string::npos) << err.message();
  EXPECT_TRUE(ReplaceExecutable(inMissingFolder, "new"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ReplaceTest, AFailedRenameRemovesTheNewFileAndKeepsTheExecutable) {
  std::string folderAsExe = (dir / "sub").string();
  fs::create_directories(dir / "sub" / "x");  // a non-empty folder cannot be renamed over
  ASSERT_TRUE(ReplaceExecutable(folderAsExe, "new"));
  EXPECT_FALSE(fs::exists(dir / ".sub.new"));
  EXPECT_TRUE(fs::is_directory(dir / "sub" / "x"));
}

TEST(Digest, Sha256AndItsCheck) {
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(core::Sha256Hex("abc"), abc);
  EXPECT_FALSE(VerifyDigest("abc", abc));
  std::string upper = abc;
  for (char& c : upper) c = static_cast<char>(toupper(c));
  EXPECT_FALSE(VerifyDigest("abc", upper));
  auto err = VerifyDigest("abd", abc);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("does not match its sha256 digest"), std::string::npos);
  EXPECT_TRUE(VerifyDigest("abc", ""));
  EXPECT_TRUE(VerifyDigest("abc", abc.substr(0, 10)));
}

TEST(Executable, PathOfTheRunningProcess) {
  std::string path;
  ASSERT_FALSE(ExecutablePath(path));
  EXPECT_TRUE(fs::path(path).is_absolute());
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace skyherd::upgrade
