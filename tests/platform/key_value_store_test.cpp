/*
 * Exercises the key-value store on real files, with a temporary directory of its own for each
 * test. A value passed to set() is pending and visible to get() on that instance; commit() moves
 * it into a file named after the key and keeps the replaced value beside it. A second instance
 * opened on the same directory therefore shows what has reached the disk. Opening a store also
 * deletes leftover temporary files, so the moment an instance is created matters to what a test
 * finds.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/FileKeyValueStore.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileKeyValueStore;
using platform_test::TempDir;

TEST(FileKeyValueStore, KeepsValuesAcrossInstancesOnlyOnceCommitted) {
  TempDir dir;
  {
    FileKeyValueStore store(dir.path());
    EXPECT_EQ(store.get("savedgame"), std::nullopt);
    store.set("savedgame", "{version=3}\n\ttabs and \"quotes\"\r\n");
    store.set("empty", "");
    EXPECT_EQ(store.get("savedgame"), "{version=3}\n\ttabs and \"quotes\"\r\n") << "pending values read back";
    // The temporary instance shares nothing with store but the directory, so it sees committed
    // values and no pending ones.
    EXPECT_EQ(FileKeyValueStore(dir.path()).get("savedgame"), std::nullopt) << "not durable before commit";
    EXPECT_TRUE(store.commit());
    // Left pending when the store goes out of scope: destruction must not commit it, as the check
    // on the next instance shows.
    store.set("uncommitted", "lost");
  }
  FileKeyValueStore again(dir.path());
  EXPECT_EQ(again.get("savedgame"), "{version=3}\n\ttabs and \"quotes\"\r\n");
  EXPECT_EQ(again.get("empty"), "");
  EXPECT_EQ(again.get("uncommitted"), std::nullopt);
  EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame"), "{version=3}\n\ttabs and \"quotes\"\r\n") << "file holds the text";

  again.set("savedgame", "second");
  EXPECT_TRUE(again.commit());
  EXPECT_EQ(FileKeyValueStore(dir.path()).get("savedgame"), "second");
}

// A key doubles as a file name, so letters, digits, dot, hyphen and underscore pass while
// separators, spaces and non-ASCII bytes do not. The tilde is kept for the store's own suffixes
// such as ~tmp and ~prev. "." and ".." are directories and are refused, but "..." is an ordinary
// name.
TEST(FileKeyValueStore, RefusesKeysThatAreNotPlainFileNames) {
  TempDir dir;
  FileKeyValueStore store(dir.path());
  const char* const refused[] = {"", ".", "..", "../escape", "a/b", "with space", "semi;colon", "tilde~tmp", "é"};
  for (const char* key : refused) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(FileKeyValueStore::validKey(key));
    store.set(key, "x");
    EXPECT_EQ(store.get(key), std::nullopt);
  }
  for (const char* key : {"savedgame", "a.b-c_D9", ".hidden", "..."}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(FileKeyValueStore::validKey(key));
  }
  // The refused values were dropped by set(), so this commit has nothing to write and still
  // succeeds.
  EXPECT_TRUE(store.commit());
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(FileKeyValueStore, FailedCommitKeepsValuesPendingForTheNextOne) {
  TempDir dir;
  const fs::path storeDir = dir.path() / "store";
  FileKeyValueStore store(storeDir);
  store.set("savedgame", "new");
  // A regular file in place of the directory makes it impossible to create anything below that
  // path, even for root, whom permission bits would not stop.
  fs::remove_all(storeDir);
  std::ofstream(storeDir) << "a file where the directory was";
  EXPECT_FALSE(store.commit());
  EXPECT_EQ(store.get("savedgame"), "new");
  fs::remove(storeDir);
  fs::create_directories(storeDir);
  // No second set() comes before this commit: the value has to have stayed pending through the
  // failure.
  EXPECT_TRUE(store.commit());
  EXPECT_EQ(platform_test::readFile(storeDir / "savedgame"), "new");
}

TEST(FileKeyValueStore, RemovesLeftoverTemporaryFilesAtStart) {
  TempDir dir;
  platform_test::writeFile(dir.path() / "savedgame", "old");
  // Stands for a commit cut off midway. Opening the store deletes it and does not promote it to
  // the current value.
  platform_test::writeFile(dir.path() / "savedgame~tmp", "half wri");
  FileKeyValueStore store(dir.path());
  EXPECT_FALSE(fs::exists(dir.path() / "savedgame~tmp"));
  EXPECT_EQ(store.get("savedgame"), "old");
}

// Value number n: its number, a bar, then a run of one letter whose length depends on n, so a
// torn or mixed write cannot pass for a whole value.
std::string valueNumber(unsigned n) {
  // For n = 8 this gives "8|" and 230000 times the letter i. Lengths run from 200000 to 380000,
  // and neighbouring numbers differ in both letter and length.
  return std::to_string(n) + "|" + std::string(200000 + (n % 7) * 30000, static_cast<char>('a' + n % 26));
}

// Reads the number before the bar, builds the value that number should have and compares the two.
// The bar and digit checks come first because std::stoul throws on text without a number and would
// accept a sign or leading spaces.
bool isWholeValue(const std::string& text) {
  const std::size_t bar = text.find('|');
  if (bar == std::string::npos || bar == 0) return false;
  for (std::size_t i = 0; i < bar; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return text == valueNumber(static_cast<unsigned>(std::stoul(text.substr(0, bar))));
}

// Each round forks a child that commits without pause, kills it after a random delay and checks
// that what is on disk is whole. The first commit below guarantees that a value exists even if a
// child dies before finishing one.
TEST(FileKeyValueStore, KillDuringCommitLeavesOldOrNewValue) {
  TempDir dir;
  {
    FileKeyValueStore store(dir.path());
    store.set("savedgame", valueNumber(0));
    ASSERT_TRUE(store.commit());
  }
  // The fixed seed repeats the same series of delays, though where a kill lands still depends on
  // scheduling.
  std::mt19937 random(20240101);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  unsigned start = 1;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileKeyValueStore store(dir.path());
      // The loop has no exit, so the child cannot fall through into the parent's checks or the
      // rest of the test run.
      for (unsigned n = start;; ++n) {
        store.set("savedgame", valueNumber(n));
        store.commit();
      }
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child's end before opening the store keeps the two from working on the
    // directory at once. Death by signal confirms that the child was still in its loop.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    const FileKeyValueStore after(dir.path());
    const std::optional<std::string> value = after.get("savedgame");
    ASSERT_TRUE(value.has_value()) << "round " << round;
    ASSERT_TRUE(isWholeValue(*value)) << "round " << round << ": torn value of " << value->size() << " bytes";
    // The value before it is kept whole too.
    if (const std::optional<std::string> previous = after.previous("savedgame")) {
      ASSERT_TRUE(isWholeValue(*previous)) << "round " << round << ": torn previous value";
    }
    // Continues after the number that survived, so the next child's first commit differs from the
    // value on disk.
    start = static_cast<unsigned>(std::stoul(value->substr(0, value->find('|')))) + 1;
  }
  // Opening the last instance cleared any temporary file of the killed child, which leaves the
  // current and the previous value.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path().filename() == "savedgame" || entry.path().filename() == "savedgame~prev")
        << "leftover " << entry.path();
}

TEST(FileKeyValueStore, KeepsTheValueBeforeTheLastCommitAndSetsDamagedOnesAside) {
  TempDir dir;
  FileKeyValueStore store(dir.path());
  EXPECT_EQ(store.previous("savedgame"), std::nullopt);
  for (const char* value : {"one", "two", "three"}) {
    store.set("savedgame", value);
    ASSERT_TRUE(store.commit());
  }
  // The third commit moved "two" to the previous place and dropped "one".
  EXPECT_EQ(store.previous("savedgame"), "two");
  EXPECT_EQ(FileKeyValueStore(dir.path()).previous("savedgame"), "two");
  // Set aside: kept under its new name, read by no key; the previous value stays.
  ASSERT_TRUE(store.setAside("savedgame", "damaged-1"));
  EXPECT_EQ(store.get("savedgame"), std::nullopt);
  EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame~damaged-1"), "three");
  // Setting "three" aside is not a commit, so it does not shift the previous value.
  EXPECT_EQ(store.previous("savedgame"), "two");
  // A value not yet committed is what get() reads, so it is the one set aside.
  store.set("savedgame", "pending");
  ASSERT_TRUE(store.setAside("savedgame", "damaged-2"));
  // The pending text reached this file without a commit, and the set-aside also cleared it from
  // the pending values.
  EXPECT_EQ(platform_test::readFile(dir.path() / "savedgame~damaged-2"), "pending");
  EXPECT_EQ(store.get("savedgame"), std::nullopt);
  EXPECT_FALSE(store.setAside("savedgame", "damaged-3")) << "nothing stored";
  EXPECT_FALSE(store.setAside("savedgame", "../escape"));
}

TEST(FileKeyValueStore, LeavesWhatItDidNotWriteAndNamesWhyItCannotStore) {
  TempDir dir;
  // The part before ~tmp contains a space and so is no valid key, which tells the store that the
  // file is not its own.
  platform_test::writeFile(dir.path() / "my notes~tmp", "not ours: no key");
  // Here the name does fit a key, but it is a directory with contents, and the cleanup must not
  // delete it.
  fs::create_directories(dir.path() / "savedgame~tmp" / "inside");
  platform_test::writeFile(dir.path() / "savedgame~tmp" / "inside" / "file", "kept");
  FileKeyValueStore store(dir.path());
  EXPECT_TRUE(fs::exists(dir.path() / "my notes~tmp"));
  EXPECT_TRUE(fs::exists(dir.path() / "savedgame~tmp" / "inside" / "file"));
  EXPECT_EQ(store.problem(), std::nullopt);
  // The leftover directory stands where a commit writes: the commit fails and says so.
  store.set("savedgame", "new");
  EXPECT_FALSE(store.commit());
  EXPECT_EQ(store.get("savedgame"), "new") << "kept for the next commit";

  const fs::path file = dir.path() / "a-file";
  platform_test::writeFile(file, "x");
  EXPECT_EQ(FileKeyValueStore(file).problem(), "the save path " + file.string() + " is not a directory");
  // Root may write whatever the permission bits say, so the check makes sense for other users
  // alone.
  if (::geteuid() != 0) {
    const fs::path readOnly = dir.path() / "read-only";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const std::optional<std::string> problem = FileKeyValueStore(readOnly).problem();
    ASSERT_TRUE(problem.has_value());
    // rfind with position 0 tests for a prefix, leaving the rest of the message free.
    EXPECT_EQ(problem->rfind("the save directory " + readOnly.string() + " cannot be written", 0), 0u);
    fs::permissions(readOnly, fs::perms::owner_all);
  }
}

}  // namespace
