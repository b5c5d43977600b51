/*
 * Tests the file utilities, each test in its own temporary folder. They cover existence and
 * permission checks and recursive directory creation. They cover bounded reads that refuse
 * folders, FIFOs, devices and oversized files. They cover atomic writes through symbolic links,
 * with exact modes and the shared 4 MiB limit. Error texts are compared whole, so any change to a
 * message format shows up here.
 */
#include "core/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/testing.hpp"

namespace skyherd::core {
namespace {

using testing::modeOf;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(Files, ExistenceTests) {
  TempDir dir;
  writeFile(dir / "f", "x");
  EXPECT_TRUE(FileExists(dir / "f"));
  // A folder is not a file for FileExists, and a missing path is neither a file nor a folder.
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_TRUE(DirExists(dir.path()));
  EXPECT_FALSE(DirExists(dir / "f"));
}

TEST(Files, CheckPermsWantsExactBits) {
  TempDir dir;
  struct Case {
    mode_t actual;
    mode_t wanted;
    bool result;
  } cases[] = {{0600, 0600, true}, {0644, 0600, false}, {0400, 0600, false}, {0700, 0700, true}};
  for (const auto& c : cases) {
    writeFile(dir / "f", "x", c.actual);
    EXPECT_EQ(CheckPerms(dir / "f", c.wanted), c.result) << std::oct << c.actual;
  }
  EXPECT_FALSE(CheckPerms(dir / "missing", 0600));
}

TEST(Files, EnsureDirCreatesParentsWithTheMode) {
  TempDir dir;
  std::string deep = dir / "a/b/c";
  // A success is an empty error, which converts to false.
  ASSERT_FALSE(EnsureDir(deep, 0700));
  // A parent made on the way gets the same mode as the leaf.
  EXPECT_EQ(modeOf(dir / "a"), 0700u);
  EXPECT_EQ(modeOf(deep), 0700u);
  EXPECT_FALSE(EnsureDir(deep, 0700));  // already there
  writeFile(dir / "file", "x");
  // A regular file in the middle of the path makes mkdir fail with ENOTDIR, reported with a
  // lower-case first letter.
  auto err = EnsureDir(dir / "file/sub", 0700);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "mkdir " + (dir / "file/sub") + ": not a directory");
}

// Only small regular files are read: a FIFO would block, a device or a huge file never end.
TEST(Files, GetFileContents) {
  TempDir dir;
  writeFile(dir / "f", std::string("a\0b", 3));
  writeFile(dir / "large", "");
  // Grows the file to one byte past the limit without writing its data.
  ASSERT_EQ(::truncate((dir / "large").c_str(), kMaxFileBytes + 1), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string out;
  ASSERT_FALSE(GetFileContents(dir / "f", out));
  EXPECT_EQ(out, std::string("a\0b", 3));
  const struct {
    std::string path, error;
  } cases[] = {
      {dir / "missing", "File \"" + (dir / "missing") + "\" does not exist"},
      {dir.path(), "File \"" + dir.path() + "\" does not exist"},  // a folder counts as missing
      {dir / "fifo", "read " + (dir / "fifo") + ": not a regular file"},
      {"/dev/zero", "read /dev/zero: not a regular file"},
      {dir / "large", "read " + (dir / "large") + ": larger than the limit of 4 MiB"},
  };
  // GetFileContents tests FileExists first, so a folder gets the missing-file text rather than "is
  // a directory".
  for (const auto& c : cases) EXPECT_EQ(GetFileContents(c.path, out).message(), c.error) << c.path;
}

TEST(Files, ReadRegularFileTakesOnlySmallRegularFiles) {
  TempDir dir;
  writeFile(dir / "small", "abc");
  writeFile(dir / "limit", std::string(1024, 'x'));
  ASSERT_EQ(::truncate((dir / "limit").c_str(), 1024), 0);
  writeFile(dir / "large", "");
  ASSERT_EQ(::truncate((dir / "large").c_str(), 1025), 0);  // refused before a byte is read
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);     // nobody writes: an open would block
  // The read follows the link, so "link" reads as "abc".
  std::filesystem::create_symlink(dir / "small", dir / "link");
  const struct {
    std::string path;
    std::string error;
    std::string text;
  } cases[] = {
      {dir / "small", "", "abc"},
      {dir / "link", "", "abc"},
      {dir / "limit", "", std::string(1024, 'x')},
      {dir / "large", "read " + (dir / "large") + ": larger than the limit of 1 KiB", ""},
      {dir / "missing", "File \"" + (dir / "missing") + "\" does not exist", ""},
      {dir / "small/x", "File \"" + (dir / "small/x") + "\" does not exist", ""},
      {dir.path(), "read " + dir.path() + ": is a directory", ""},
      {dir / "fifo", "read " + (dir / "fifo") + ": not a regular file", ""},
      {"/dev/zero", "read /dev/zero: not a regular file", ""},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(ReadRegularFile(c.path, 1024, out).message(), c.error) << c.path;
    // On any error out keeps its earlier value; only a success replaces it.
    EXPECT_EQ(out, c.error.empty() ? c.text : "untouched") << c.path;
  }
  std::string out;
  // 3 << 20 is 3 MiB, far above the 1025-byte file, so the same file reads without error.
  EXPECT_EQ(ReadRegularFile(dir / "large", 3 << 20, out).message(), "");
  // 1000 is no multiple of 1024, so the limit is spelled in bytes, while 1024 above is spelled "1
  // KiB".
  EXPECT_EQ(ReadRegularFile(dir / "large", 1000, out).message(),
            "read " + (dir / "large") + ": larger than the limit of 1000 bytes");
}

TEST(Files, AtomicWritesGoThroughLinksAndRefuseWhatIsNoFile) {
  TempDir dir;
  EnsureDir(dir / "dots", 0700);
  writeFile(dir / "dots/target", "old", 0600);
  ::symlink("dots/target", (dir / "relative").c_str());
  ::symlink((dir / "dots/target").c_str(), (dir / "absolute").c_str());
  ::symlink("relative", (dir / "chain").c_str());
  ::symlink("dots/new", (dir / "dangling").c_str());
  // Mode 0400 lacks the owner write bit, which WriteFileAtomic refuses from the mode alone, before
  // any temporary file.
  writeFile(dir / "readonly", "keep", 0400);
  EnsureDir(dir / "folder", 0700);
  ::mkfifo((dir / "fifo").c_str(), 0600);
  const struct {
    std::string path, target, error;
  } cases[] = {
      {dir / "relative", dir / "dots/target", ""},
      {dir / "absolute", dir / "dots/target", ""},
      {dir / "chain", dir / "dots/target", ""},
      {dir / "dangling", dir / "dots/new", ""},
      {dir / "readonly", "", "write " + (dir / "readonly") + ": permission denied"},
      {dir / "folder", "", "write " + (dir / "folder") + ": not a regular file"},
      {dir / "fifo", "", "write " + (dir / "fifo") + ": not a regular file"},
      {dir / "none/f", "",
       "write " + (dir / "none/f") + ": create a file in " + (dir / "none") + ": no such file or directory"},
  };
  for (const auto& c : cases) {
    auto err = WriteFileAtomic(c.path, "new", 0600);
    EXPECT_EQ(err.message(), c.error) << c.path;
    // A refused write has no target to inspect.
    if (err) continue;
    struct stat st;
    ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.path;  // the link stays a link
    EXPECT_EQ(readFile(c.target), "new") << c.path;
    // The target gets the mode asked for.
    EXPECT_EQ(modeOf(c.target), 0600u) << c.path;
  }
  EXPECT_EQ(readFile(dir / "readonly"), "keep");
  // No ".tmp-" name may remain after the failed writes. The iterator is not recursive, so the dots
  // folder itself is not searched.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(Files, EnsureDirNamesTheFolderThatCannotBeMade) {
  if (!DirExists("/sys")) GTEST_SKIP() << "no /sys";
  auto err = EnsureDir("/sys/skyherd-test/app/dir", 0700);
  // rfind with position 0 tests that the message starts with the prefix. The prefix names the
  // first level that could not be made, because EnsureDir returns the parent's error when mkdir
  // then reports ENOENT.
  EXPECT_EQ(err.message().rfind("mkdir /sys/skyherd-test: ", 0), 0u) << err.message();
}

TEST(Files, AtomicWritesUseExactModeWhateverTheUmask) {
  TempDir dir;
  // The umask is set back right after the write, so later code sees the old mask.
  mode_t old = ::umask(0);
  ASSERT_FALSE(WriteFileAtomic(dir / "f", "one", 0600));
  ::umask(old);
  EXPECT_EQ(modeOf(dir / "f"), 0600u);
  writeFile(dir / "g", "old", 0644);
  // An existing 0644 file is replaced by a 0600 one: the mode given wins over the old file's bits.
  ASSERT_FALSE(WriteFileAtomic(dir / "g", "new", 0600));
  EXPECT_EQ(readFile(dir / "g"), "new");
  EXPECT_EQ(modeOf(dir / "g"), 0600u);
  // A missing parent folder is not created.
  auto err = WriteFileAtomic(dir / "missing/f", "x", 0600);
  EXPECT_TRUE(err);
}

// What is written is what the reader takes: a file of exactly the limit is written and read back,
// one byte more is refused by both atomic writes and the file stays as it was.
TEST(Files, AtomicWritesKeepTheReadersLimit) {
  TempDir dir;
  // kMaxFileBytes is 4 << 20 = 4194304 bytes, so past holds 4194305.
  const std::string atLimit(kMaxFileBytes, 'x');
  const std::string past = atLimit + "x";
  const std::string refused = ": larger than the limit of 4 MiB";
  writeFile(dir / "kept", "old", 0600);

  ASSERT_FALSE(WriteFileAtomic(dir / "kept", atLimit, 0600));
  std::string back;
  ASSERT_FALSE(GetFileContents(dir / "kept", back));
  EXPECT_EQ(back, atLimit);
  EXPECT_EQ(WriteFileAtomic(dir / "kept", past, 0600).message(), "write " + (dir / "kept") + refused);
  // The refused write leaves the file at its earlier content.
  EXPECT_EQ(readFile(dir / "kept"), atLimit);

  EXPECT_EQ(CreateFileAtomic(dir / "new", past, 0600).message(), "write " + (dir / "new") + refused);
  // The data is refused before a temporary file exists, so no file appears.
  EXPECT_FALSE(FileExists(dir / "new"));
  ASSERT_FALSE(CreateFileAtomic(dir / "new", atLimit, 0600));
  ASSERT_FALSE(GetFileContents(dir / "new", back));
  EXPECT_EQ(back, atLimit);
  // Only kept and new remain, so no temporary file outlives either call.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

TEST(Files, CreateFileAtomicKeepsAnExistingFile) {
  TempDir dir;
  ASSERT_FALSE(CreateFileAtomic(dir / "f", "first", 0600));
  // A create on an existing path succeeds without touching it, since an EEXIST from link counts as
  // done.
  ASSERT_FALSE(CreateFileAtomic(dir / "f", "second", 0600));
  EXPECT_EQ(readFile(dir / "f"), "first");
  EXPECT_EQ(modeOf(dir / "f"), 0600u);
}

}  // namespace
}  // namespace skyherd::core
