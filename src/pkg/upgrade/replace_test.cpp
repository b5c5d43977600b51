#include "pkg/upgrade/replace.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

FileId idOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_dev, st.st_ino};
}

TEST_F(ReplaceTest, ReplacesTheExecutableWithAnExecutableFileAndLeavesNothingBehind) {
  core::testing::writeFile((dir / ".skyherd.new").string(), "left by a killed run", 0600);
  core::FileLock lock;
  ASSERT_FALSE(LockFolder(exe, lock));
  ASSERT_FALSE(CheckUnchanged(exe, idOf(exe)));
  ASSERT_FALSE(CanUpdate(exe));
  ASSERT_FALSE(ReplaceExecutable(exe, "#!/bin/sh\necho new\n", idOf(exe)));
  EXPECT_EQ(core::testing::readFile(exe), "#!/bin/sh\necho new\n");
  EXPECT_EQ(core::testing::modeOf(exe), 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ReplaceTest, AFolderThatTakesNoFileFails) {
  std::string inMissingFolder = (dir / "missing" / "skyherd").string();
  auto err = CanUpdate(inMissingFolder);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("missing/.skyherd.new"), std::string::npos) << err.message();
  EXPECT_TRUE(ReplaceExecutable(inMissingFolder, "new", {}));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(ReplaceTest, AFailedRenameRemovesTheNewFileAndKeepsTheExecutable) {
  std::string folderAsExe = (dir / "sub").string();
  fs::create_directories(dir / "sub" / "x");  // a non-empty folder cannot be renamed over
  ASSERT_TRUE(ReplaceExecutable(folderAsExe, "new", idOf(folderAsExe)));
  EXPECT_FALSE(fs::exists(dir / ".sub.new"));
  EXPECT_TRUE(fs::is_directory(dir / "sub" / "x"));
}

// One upgrade at a time in a folder: the lock is on the folder itself, so nothing is made for it.
TEST_F(ReplaceTest, OneLockOfTheFolderAtATime) {
  core::FileLock first, second;
  ASSERT_FALSE(LockFolder(exe, first));
  auto err = LockFolder(exe, second);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "another upgrade of " + exe + " is running; try again when it has finished");
  EXPECT_TRUE(LockFolder((dir / "other").string(), second)) << "the lock is the folder's";
  first = core::FileLock();
  EXPECT_FALSE(LockFolder(exe, second));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Another program put at the path (or none left there) after this process started is never
// overwritten, nor is the path the system gives a file that is gone (marked " (deleted)").
TEST_F(ReplaceTest, AnExecutableReplacedMeanwhileIsLeftAlone) {
  FileId running = idOf(exe);
  int runs = ::open(exe.c_str(), O_RDONLY);  // a running file stays in use: its inode is not reused
  core::testing::writeFile((dir / "other").string(), "#!/bin/sh\necho other\n", 0755);
  fs::rename(dir / "other", exe);
  core::testing::writeFile(exe + " (deleted)", "stale", 0755);  // left by some earlier run
  for (const std::string& path : {exe, exe + " (deleted)", (dir / "gone").string()}) {
    std::string replaced = path + " was replaced while this upgrade ran; run the upgrade again";
    auto err = CheckUnchanged(path, running);
    ASSERT_TRUE(err) << path;
    EXPECT_EQ(err.message(), replaced);
    err = ReplaceExecutable(path, "#!/bin/sh\necho new\n", running);
    ASSERT_TRUE(err) << path;
    EXPECT_EQ(err.message(), replaced);
  }
  EXPECT_EQ(core::testing::readFile(exe), "#!/bin/sh\necho other\n");
  EXPECT_EQ(core::testing::readFile(exe + " (deleted)"), "stale");
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  ::close(runs);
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

TEST(Executable, PathAndFileOfTheRunningProcess) {
  std::string path;
  FileId file;
  ASSERT_FALSE(RunningExecutable(path, file));
  EXPECT_TRUE(fs::path(path).is_absolute());
  EXPECT_EQ(idOf(path), file);
  EXPECT_FALSE(CheckUnchanged(path, file));
}

}  // namespace
}  // namespace skyherd::upgrade
