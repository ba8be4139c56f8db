#include "names/folded_directory-posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/host_file.h"
#include "platform/volume-linux.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::ScratchDirectory;
using testing::writeFile;

TEST(FoldedDirectoryTest, FindsTheLowestEntryEqualWithoutRegardToCase) {
  ScratchDirectory scratch;
  KeptListings kept;
  writeFile("readme.txt", "");
  writeFile("ReadMe.TXT", "");
  writeFile("other", "");
  EXPECT_EQ(findFoldedEntry(kept, "", "README.TXT"), "ReadMe.TXT");
  EXPECT_EQ(findFoldedEntry(kept, "", "OTHER"), "other");
  EXPECT_EQ(findFoldedEntry(kept, "", "MISSING"), "");
  mkdir("sub", 0700);
  writeFile("sub/Inner.bbs", "");
  EXPECT_EQ(findFoldedEntry(kept, "sub", "INNER.BBS"), "Inner.bbs");
}

TEST(FoldedDirectoryTest, KeptNamesFollowChangesMadeOutsideTheRun) {
  ScratchDirectory scratch;
  KeptListings kept;
  EXPECT_EQ(findFoldedEntry(kept, "", "LATE.TXT"), "");
  writeFile("late.txt", "");
  EXPECT_EQ(findFoldedEntry(kept, "", "LATE.TXT"), "late.txt");
  ASSERT_EQ(rename("late.txt", "Late.Txt"), 0);
  EXPECT_EQ(findFoldedEntry(kept, "", "LATE.TXT"), "Late.Txt");
  ASSERT_EQ(unlink("Late.Txt"), 0);
  EXPECT_EQ(findFoldedEntry(kept, "", "LATE.TXT"), "");
}

bool isLater(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Waits until the clock that stamps files has moved past the working directory's last change,
// as `probe`, a file in it stamped again and again, shows: a change from now on gets a later time.
// A file system whose clock stays still for seconds fails the test rather than holding it.
void waitUntilTheNextChangeIsStampedApart(const char* probe) {
  struct stat directory {};
  ASSERT_EQ(stat(".", &directory), 0);
  struct stat stamped {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the file clock stands still";
    ASSERT_EQ(utimensat(AT_FDCWD, probe, nullptr, 0), 0);
    ASSERT_EQ(stat(probe, &stamped), 0);
  } while (!isLater(stamped.st_mtim, directory.st_mtim));
}

// A directory its caller has read itself is kept as read, and look-ups use those names until it
// changes: the caller's read serves them, and the directory is not read again.
TEST(FoldedDirectoryTest, KeepsTheNamesItsCallerRead) {
  ScratchDirectory scratch;
  KeptListings kept;
  writeFile("real.txt", "");
  const std::vector<std::string> read = readAndKeepEntries(kept, "", [] {
    return std::vector<std::string>{".", "..", "Kept.Txt"};
  });
  EXPECT_EQ(read, (std::vector<std::string>{".", "..", "Kept.Txt"}));
  EXPECT_EQ(findFoldedEntry(kept, "", "KEPT.TXT"), "Kept.Txt");
  EXPECT_EQ(findFoldedEntry(kept, "", "."), "");
  EXPECT_TRUE(EntryToCreate(kept, std::string("REAL.TXT")).isKnownMissing());
  waitUntilTheNextChangeIsStampedApart("real.txt");
  writeFile("other.txt", "");
  EXPECT_EQ(findFoldedEntry(kept, "", "REAL.TXT"), "real.txt");
  EXPECT_EQ(findFoldedEntry(kept, "", "KEPT.TXT"), "");
}

TEST(FoldedDirectoryTest, FilesThisRunCreatesAreFoundAtOnce) {
  ScratchDirectory scratch;
  Volume volume;
  KeptListings& kept = volume.kept().listings;
  writeFile("a.txt", "");
  EXPECT_EQ(findFoldedEntry(kept, "", "@A.TXT"), "");
  HostFile copy = HostFile::openForWriting(volume, "@a.txt");
  EXPECT_EQ(findFoldedEntry(kept, "", "@a.txt"), "@A.TXT");
  // Another process adding an entry afterwards is still seen, once the directory's timestamp
  // can tell the two changes apart (older kernels stamp directories at timer-tick resolution).
  waitUntilTheNextChangeIsStampedApart("a.txt");
  writeFile("b.txt", "");
  EXPECT_EQ(findFoldedEntry(kept, "", "B.TXT"), "b.txt");
}

// A run looks a new file up, creates it and notes it: what is noted is the file created, under
// the name it was created by, whether it was looked up first or not.
TEST(FoldedDirectoryTest, AFileCreatedIsNotedUnderItsOwnName) {
  ScratchDirectory scratch;
  KeptListings kept;
  const auto isKnownMissing = [&kept](const std::string& path) {
    return EntryToCreate(kept, path).isKnownMissing();
  };
  EXPECT_EQ(findFoldedEntry(kept, "", "ANY"), "");  // the names kept are this directory's
  const std::string a = "@A.TXT";
  EntryToCreate newA(kept, a);
  ASSERT_TRUE(newA.isKnownMissing());
  const std::string b = "@b.txt";
  writeFile(b, "");
  EntryToCreate(kept, b).noteCreated();
  EXPECT_FALSE(isKnownMissing("@B.TXT"));
  EXPECT_TRUE(isKnownMissing(a));

  writeFile(a, "");
  newA.noteCreated();
  EXPECT_FALSE(isKnownMissing("@a.txt"));
  EXPECT_EQ(findFoldedEntry(kept, "", "@a.txt"), "@A.TXT");
  EXPECT_EQ(findFoldedEntry(kept, "", "@B.TXT"), "@b.txt");

  // A directory whose names are not kept yet has no name known missing; one listed between the
  // look-up and the creation is told of it.
  ASSERT_EQ(mkdir("sub", 0700), 0);
  const std::string c = "sub/@C.TXT";
  EntryToCreate newC(kept, c);
  EXPECT_FALSE(newC.isKnownMissing());
  EXPECT_EQ(findFoldedEntry(kept, "sub", "@C.TXT"), "");
  writeFile(c, "");
  newC.noteCreated();
  EXPECT_FALSE(isKnownMissing(c));
  EXPECT_EQ(findFoldedEntry(kept, "sub", "@c.txt"), "@C.TXT");
  EXPECT_TRUE(isKnownMissing("sub/@D.TXT"));
}

}  // namespace
}  // namespace decolor
