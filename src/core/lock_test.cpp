/*
 * Tests FileLock across two descriptors of one file, and tests LockFile's lock files. These cover
 * the id they hold, their removal on unlock, takeover from ended or invalid owners, refusal while
 * a live process owns one, and the absolute-path rule.
 */
#include "core/lock.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/files.hpp"
#include "core/testing.hpp"

namespace skyherd::core {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

TEST(FileLock, ExclusiveBetweenOpenFiles) {
  TempDir dir;
  FileLock a, b;
  ASSERT_FALSE(a.Open(dir / "cred.lock"));
  // Two opens give separate descriptors, so flock makes them exclude each other even within one
  // process.
  ASSERT_FALSE(b.Open(dir / "cred.lock"));
  EXPECT_EQ(testing::modeOf(dir / "cred.lock"), 0600u);
  bool locked = false;
  ASSERT_FALSE(a.TryLock(locked));
  EXPECT_TRUE(locked);
  ASSERT_FALSE(b.TryLock(locked));
  EXPECT_FALSE(locked);
  ASSERT_FALSE(a.Unlock());
  ASSERT_FALSE(b.Lock());
  ASSERT_FALSE(a.TryLock(locked));
  EXPECT_FALSE(locked);
  // Moving a default object in closes b's descriptor, which releases its lock.
  b = FileLock();  // closing the file ends its lock
  ASSERT_FALSE(a.TryLock(locked));
  EXPECT_TRUE(locked);
  // Unlocking and closing never remove the file.
  EXPECT_TRUE(FileExists(dir / "cred.lock"));
}

TEST(FileLock, FailuresAreReported) {
  TempDir dir;
  FileLock lock;
  bool locked;
  // Fails because nothing has been opened yet.
  EXPECT_TRUE(lock.TryLock(locked));
  // O_CREAT does not create the missing folder.
  EXPECT_TRUE(lock.Open(dir / "missing/x.lock"));
}

// A process id that no longer runs.
pid_t endedPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Reaped by waitpid, so the id no longer names a running process.
  return child;
}

TEST(LockFile, HoldsThePidAndIsRemovedOnUnlock) {
  TempDir dir;
  std::string guarded = dir / "credentials.json";
  ASSERT_FALSE(LockFile(guarded, 2));
  EXPECT_EQ(readFile(guarded + ".lock"), std::to_string(::getpid()) + "\n");
  ASSERT_FALSE(UnlockFile(guarded));
  EXPECT_FALSE(FileExists(guarded + ".lock"));
  auto err = UnlockFile(guarded);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "No such lock file \"" + guarded + ".lock\"");
}

TEST(LockFile, TakesOverTheLockOfAnEndedOrInvalidOwner) {
  TempDir dir;
  std::string guarded = dir / "credentials.json";
  // "garbage" starts with no digit, so it holds no owner.
  for (const std::string& content : {std::to_string(endedPid()) + "\n", std::string("garbage")}) {
    writeFile(guarded + ".lock", content);
    ASSERT_FALSE(LockFile(guarded, 0)) << content;
    EXPECT_EQ(readFile(guarded + ".lock"), std::to_string(::getpid()) + "\n");
    ASSERT_FALSE(UnlockFile(guarded));
  }
  // A FIFO in its place holds no owner either: it is not waited on but taken over.
  ASSERT_EQ(::mkfifo((guarded + ".lock").c_str(), 0600), 0);
  ASSERT_FALSE(LockFile(guarded, 0));
  EXPECT_EQ(readFile(guarded + ".lock"), std::to_string(::getpid()) + "\n");
  ASSERT_FALSE(UnlockFile(guarded));
}

TEST(LockFile, LiveOwnerKeepsItAndTheFileIsUntouched) {
  TempDir dir;
  std::string guarded = dir / "credentials.json";
  // The parent process is running and is not this one.
  std::string owner = std::to_string(::getppid()) + "\n";
  writeFile(guarded + ".lock", owner);
  auto err = LockFile(guarded, 0);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Locked by other process");
  EXPECT_EQ(readFile(guarded + ".lock"), owner);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(LockFile, NeedsAnAbsolutePath) {
  auto err = LockFile("relative/credentials.json", 2);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), "Lockfiles must be given as absolute path names");
}

}  // namespace
}  // namespace skyherd::core
