#include "platform/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "read_all.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

class HostFileTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory scratch_;
  Volume volume_;
};

using testing::readAll;

TEST_F(HostFileTest, ReadsAFileFoundWithoutRegardToCase) {
  testing::writeFile("Menu.Bbs", std::string("a\0b\r\n\xFF tail", 10));
  HostFile file = HostFile::openForReading(volume_, "menu.bbs");
  EXPECT_EQ(readAll(file), std::string("a\0b\r\n\xFF tail", 10));
  file.close();
  EXPECT_FALSE(file.isOpen());
  file.close();  // closing again does nothing
}

// The name as typed comes first, even as a link that leads nowhere; only a name that is not there
// as typed is found in other letters, for writing as for reading, from anywhere or inside.
TEST_F(HostFileTest, OtherLettersAreLookedForOnlyWhenTheNameIsNotThereAsTyped) {
  testing::writeFile("Menu.Bbs", "old menu");
  HostFile::openForWriting(volume_, "menu.bbs").writeLine("new");
  EXPECT_EQ(testing::readFile("Menu.Bbs"), "new\r\n");
  EXPECT_FALSE(testing::fileExists("MENU.BBS"));
  HostFile inside = HostFile::openForReading(volume_, "menu.bbs", Reach::Inside);
  EXPECT_EQ(readAll(inside), "new\r\n");

  // CP437 é (82h) as typed is a link that leads nowhere; É (90h), which sorts first, is a file.
  testing::writeFile("\x90.TXT", "kept");
  std::filesystem::create_symlink("NOWHERE.TXT", "\x82.TXT");
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForReading(volume_, "\x82.txt"); }),
                         ErrorNumber::FileNotFound));
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "\x82.txt"); }),
                         ErrorNumber::AccessRefused));
  EXPECT_EQ(testing::readFile("\x90.TXT"), "kept");
  EXPECT_FALSE(testing::fileExists("NOWHERE.TXT"));
}

// After the run's own creations the kept names are not checked against the directory for every
// copy; a file to read that they miss is still looked for afresh, as another process may have
// added it in the meantime.
TEST_F(HostFileTest, AFileAddedInOtherLettersWhileTheRunCreatesCopiesIsStillFound) {
  HostFile::openForWriting(volume_, "@a.txt").close();  // looked for, so the names are kept
  HostFile::openForWriting(volume_, "@b.txt").close();
  testing::writeFile("late.bbs", "late");
  HostFile late = HostFile::openForReading(volume_, "LATE.BBS");
  EXPECT_EQ(readAll(late), "late");
  EXPECT_TRUE(testing::fileExists("@A.TXT") && testing::fileExists("@B.TXT"));
}

// The size a file had when it was opened never bounds what is read of it: a file that has grown
// since, or that was empty then, is read to its end as it is now.
TEST_F(HostFileTest, AFileIsReadToItsEndAsItIsNotAsItWasWhenOpened) {
  const auto append = [](const char* name, const char* bytes) {
    std::ofstream(name, std::ios::binary | std::ios::app) << bytes;
  };
  testing::writeFile("GROWS.TXT", "0123456789");
  testing::writeFile("LATER.TXT", "");
  HostFile grows = HostFile::openForReading(volume_, "grows.txt");
  HostFile later = HostFile::openForReading(volume_, "later.txt");
  append("GROWS.TXT", "abcde");
  append("LATER.TXT", "abc");
  char block[64];
  EXPECT_EQ(std::string(block, grows.readBlock(block, sizeof block)), "0123456789abcde");
  EXPECT_EQ(grows.readBlock(block, sizeof block), 0u);
  EXPECT_EQ(readAll(later), "abc");
}

TEST_F(HostFileTest, WriteLineReachesTheFileAtOnce) {
  testing::writeFile("OUT.TXT", "old contents that must go");
  HostFile file = HostFile::openForWriting(volume_, "out.txt");
  EXPECT_EQ(testing::readFile("OUT.TXT"), "");
  file.writeLine("first");
  file.writeLine("");
  EXPECT_EQ(testing::readFile("OUT.TXT"), "first\r\n\r\n");  // still open: nothing is held back
  file.writeLine(std::string("\0\x1A@", 3));
  file.close();
  EXPECT_EQ(testing::readFile("OUT.TXT"), std::string("first\r\n\r\n\0\x1A@\r\n", 14));
}

TEST_F(HostFileTest, CreatesANewFileInCapitals) {
  HostFile::openForWriting(volume_, "new.txt").writeLine("x");
  EXPECT_EQ(testing::readFile("NEW.TXT"), "x\r\n");
  EXPECT_FALSE(std::filesystem::exists("new.txt"));
}

TEST_F(HostFileTest, OpeningFailuresHaveTheirDosNumbers) {
  std::filesystem::create_directory("DIR");
  testing::writeFile("PLAIN", "x");
  struct Case {
    const char* name;
    ErrorNumber reading;
    ErrorNumber writing;
  } cases[] = {
      {"", ErrorNumber::BadFileName, ErrorNumber::BadFileName},
      {"MISSING.TXT", ErrorNumber::FileNotFound, ErrorNumber::FileNotFound},
      {"NODIR\\A.TXT", ErrorNumber::PathNotFound, ErrorNumber::PathNotFound},
      {"PLAIN\\A.TXT", ErrorNumber::PathNotFound, ErrorNumber::PathNotFound},
      {"dir", ErrorNumber::AccessRefused, ErrorNumber::AccessRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(
        isRunError(runErrorOf([&] { HostFile::openForReading(volume_, c.name); }), c.reading));
    if (c.writing != ErrorNumber::FileNotFound) {  // writing creates a missing file
      EXPECT_TRUE(
          isRunError(runErrorOf([&] { HostFile::openForWriting(volume_, c.name); }), c.writing));
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory("DIR"));
}

TEST_F(HostFileTest, ReadOnlyFileIsRefusedForWritingEvenForRoot) {
  testing::writeFile("LOCKED.TXT", "keep me");
  ::chmod("LOCKED.TXT", 0444);
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "locked.txt"); }),
                         ErrorNumber::AccessRefused));
  EXPECT_EQ(testing::readFile("LOCKED.TXT"), "keep me");
  HostFile reading = HostFile::openForReading(volume_, "locked.txt");  // reading it is fine
  EXPECT_EQ(readAll(reading), "keep me");
}

TEST_F(HostFileTest, SymbolicLinkIsNeverFollowedForWriting) {
  testing::writeFile("TARGET.TXT", "precious");
  std::filesystem::create_symlink("TARGET.TXT", "LINK.TXT");
  std::filesystem::create_symlink("NOWHERE.TXT", "DANGLING.TXT");
  for (const char* name : {"link.txt", "dangling.txt"}) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { HostFile::openForWriting(volume_, name); }),
                           ErrorNumber::AccessRefused))
        << name;
  }
  EXPECT_EQ(testing::readFile("TARGET.TXT"), "precious");
  EXPECT_FALSE(std::filesystem::exists("NOWHERE.TXT"));
}

// The run's own files lie inside the working directory; a link on the way (75) or a climb out of
// it (76) is refused before anything is created, emptied or removed, and reading a user's file
// stays free.
TEST_F(HostFileTest, OwnFilesAreReachedOnlyInsideWithoutALinkOnTheWay) {
  std::filesystem::create_directories("OUTSIDE/DEEP");
  std::filesystem::create_directories("WORK/REAL");
  testing::writeFile("OUTSIDE/X.TXT", "outside");
  testing::writeFile("OUTSIDE/DEEP/X.TXT", "deep outside");
  std::filesystem::current_path("WORK");
  std::filesystem::create_directory_symlink("../OUTSIDE", "LINK");
  std::filesystem::create_directory_symlink("../OUTSIDE", "REAL/LINK");
  std::filesystem::create_symlink("../OUTSIDE/X.TXT", "FILELINK");
  struct Case {
    const char* name;
    ErrorNumber number;
  } cases[] = {
      {"link\\x.txt", ErrorNumber::AccessRefused},
      {"link\\deep\\x.txt", ErrorNumber::AccessRefused},
      {"real\\link\\x.txt", ErrorNumber::AccessRefused},
      {"..\\outside\\x.txt", ErrorNumber::PathNotFound},
      {"real\\..\\..\\outside\\x.txt", ErrorNumber::PathNotFound},
      {"\\tmp\\x.txt", ErrorNumber::PathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(
        isRunError(runErrorOf([&] { HostFile::openForWriting(volume_, c.name); }), c.number));
    EXPECT_TRUE(isRunError(runErrorOf([&] { deleteFile(volume_, c.name); }), c.number));
    EXPECT_TRUE(isRunError(
        runErrorOf([&] { HostFile::openForReading(volume_, c.name, Reach::Inside); }), c.number));
  }
  // A link at the end is read only as a user's file; deleting it removes the link alone.
  EXPECT_TRUE(isRunError(
      runErrorOf([this] { HostFile::openForReading(volume_, "filelink", Reach::Inside); }),
      ErrorNumber::AccessRefused));
  EXPECT_NO_THROW(HostFile::openForReading(volume_, "filelink"));
  deleteFile(volume_, "filelink");
  EXPECT_FALSE(testing::fileExists("FILELINK"));
  EXPECT_EQ(testing::readFile("../OUTSIDE/X.TXT"), "outside");
  EXPECT_EQ(testing::readFile("../OUTSIDE/DEEP/X.TXT"), "deep outside");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("../OUTSIDE"), {}), 2);
  // A file inside, in a real directory, is reached; reading goes anywhere.
  HostFile::openForWriting(volume_, "real\\x.txt").writeLine("own");
  HostFile own = HostFile::openForReading(volume_, "real\\x.txt", Reach::Inside);
  EXPECT_EQ(readAll(own), "own\r\n");
  for (const char* name : {"link\\deep\\x.txt", "..\\outside\\x.txt"}) {
    EXPECT_NO_THROW(HostFile::openForReading(volume_, name)) << name;
  }
}

TEST_F(HostFileTest, FileOpenForReadingIsRefusedForWritingUntilClosed) {
  testing::writeFile("SOURCE.TXT", "source");
  HostFile source = HostFile::openForReading(volume_, "source.txt");
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "SOURCE.TXT"); }),
                         ErrorNumber::AccessRefused));
  EXPECT_EQ(testing::readFile("SOURCE.TXT"), "source");
  source.close();
  HostFile::openForWriting(volume_, "source.txt").writeLine("new");
  EXPECT_EQ(testing::readFile("SOURCE.TXT"), "new\r\n");
}

// A file with a second name is never written, emptied or deleted through either: the other name
// may be a source or a file outside the working directory. Once the link is gone it is the run's.
TEST_F(HostFileTest, FileWithAnotherNameIsNeitherWrittenNorDeleted) {
  std::filesystem::create_directories("OUTSIDE");
  std::filesystem::create_directories("WORK/@SUB");
  std::filesystem::current_path("WORK");
  const char* const names[] = {"@MENU.BBS", "@SUB/MENU.BBS", "ZZZZ.DAT"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    testing::writeFile("../OUTSIDE/KEEP.TXT", "kept");
    std::filesystem::create_hard_link("../OUTSIDE/KEEP.TXT", name);
    EXPECT_TRUE(isRunError(runErrorOf([&] { HostFile::openForWriting(volume_, name); }),
                           ErrorNumber::AccessRefused));
    EXPECT_TRUE(
        isRunError(runErrorOf([&] { deleteFile(volume_, name); }), ErrorNumber::AccessRefused));
    EXPECT_EQ(testing::readFile("../OUTSIDE/KEEP.TXT"), "kept");
    EXPECT_EQ(testing::readFile(name), "kept");
    std::filesystem::remove("../OUTSIDE/KEEP.TXT");
    HostFile::openForWriting(volume_, name).writeLine("own");
    EXPECT_EQ(testing::readFile(name), "own\r\n");
    deleteFile(volume_, name);
    EXPECT_FALSE(testing::fileExists(name));
  }
}

TEST_F(HostFileTest, DestroyedReaderNoLongerBlocksWriting) {
  testing::writeFile("SOURCE.TXT", "source");
  { HostFile source = HostFile::openForReading(volume_, "source.txt"); }
  HostFile moved;
  {
    HostFile source = HostFile::openForReading(volume_, "source.txt");
    moved = std::move(source);
  }
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "source.txt"); }),
                         ErrorNumber::AccessRefused));
  moved = HostFile();
  EXPECT_NO_THROW(HostFile::openForWriting(volume_, "source.txt"));
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The process's umask for the life of the object.
class UmaskSetting {
 public:
  explicit UmaskSetting(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskSetting() { ::umask(old_); }
  UmaskSetting(const UmaskSetting&) = delete;
  UmaskSetting& operator=(const UmaskSetting&) = delete;

 private:
  mode_t old_;
};

struct CopyModeCase {
  const char* name;
  mode_t source;
  mode_t existingCopy;  // 0: the copy is new
  mode_t copy;
};

// Writes the copy of S.TXT (of the case's mode, and of `group` unless -1) to @S.TXT.
void writeCopy(const CopyModeCase& c, gid_t group = static_cast<gid_t>(-1)) {
  testing::writeFile("S.TXT", "source");
  ASSERT_EQ(::chmod("S.TXT", c.source), 0);
  ASSERT_EQ(::chown("S.TXT", static_cast<uid_t>(-1), group), 0);
  std::filesystem::remove("@S.TXT");
  if (c.existingCopy != 0) {
    testing::writeFile("@S.TXT", "old copy");
    ASSERT_EQ(::chmod("@S.TXT", c.existingCopy), 0);
  }
  Volume volume;
  HostFile source = HostFile::openForReading(volume, "s.txt");
  HostFile::openForWriting(volume, "@s.txt", &source).writeLine("copy");
  EXPECT_EQ(testing::readFile("@S.TXT"), "copy\r\n");
}

// A copy may be read by no more users than its source: a new one gets the source's permission
// bits less the umask, as cp gives them, and a rewritten one loses what its source lacks. The
// owner keeps the right to write it, so that the next run can.
TEST_F(HostFileTest, ACopyMayBeReadByNoMoreUsersThanItsSource) {
  const UmaskSetting umask(022);
  const CopyModeCase cases[] = {
      {"a private source", 0600, 0, 0600},
      {"a source all may read", 0644, 0, 0644},
      {"the umask takes group and others' write", 0666, 0, 0644},
      {"execute bits are kept", 0750, 0, 0750},
      {"set-user-ID, set-group-ID and sticky are not", 07755, 0, 0755},
      {"a source its own group may not read", 0604, 0, 0604},
      {"a read-only source: the owner still writes the copy", 0444, 0, 0644},
      {"an existing copy loses the reading of a private source", 0600, 0644, 0600},
      {"an existing copy loses write bits the source lacks", 0640, 0666, 0640},
      {"an existing copy gains nothing", 0644, 0600, 0600},
      {"an existing copy keeps its execute bits", 0644, 0755, 0755},
  };
  for (const CopyModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeCopy(c);
    EXPECT_EQ(modeOf("@S.TXT"), c.copy);
  }
  // Bits a group-writable umask lets through are given after the copy is made.
  const UmaskSetting open(002);
  writeCopy({"group write", 0664, 0, 0});
  EXPECT_EQ(modeOf("@S.TXT"), 0664u);
}

// A copy whose group is not its source's (a set-group-ID directory, another primary group) gives
// its group and everyone else only what the source gives both: a member of either group whom
// the source keeps out cannot read the copy.
TEST_F(HostFileTest, ACopyOfAnotherGroupGivesGroupAndOthersOnlyWhatTheSourceGivesBoth) {
  if (::getuid() != 0) GTEST_SKIP() << "only root may give the source a group of its choosing";
  const UmaskSetting umask(0);
  const gid_t otherGroup = ::getegid() + 4242;
  const CopyModeCase cases[] = {
      {"group may read, others not", 0640, 0, 0600},
      {"others may read, the group not", 0604, 0, 0600},
      {"both may read, only the group write", 0664, 0, 0644},
      {"an existing copy loses the group's reading", 0640, 0644, 0600},
  };
  for (const CopyModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeCopy(c, otherGroup);
    EXPECT_EQ(modeOf("@S.TXT"), c.copy);
  }
}

// Scratch files are the user's alone, new or rewritten.
TEST_F(HostFileTest, ScratchFilesAreTheUsersAlone) {
  const UmaskSetting umask(0);
  HostFile::openForWriting(volume_, "zzzz.dat").close();
  EXPECT_EQ(modeOf("ZZZZ.DAT"), 0600u);
  ASSERT_EQ(::chmod("ZZZZ.DAT", 0666), 0);
  HostFile::openForWriting(volume_, "zzzz.dat").close();
  EXPECT_EQ(modeOf("ZZZZ.DAT"), 0600u);
}

TEST_F(HostFileTest, FifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("PIPE", 0666), 0);
  ::alarm(10);  // a hang kills the test instead of stalling the run
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForReading(volume_, "pipe"); }),
                         ErrorNumber::AccessRefused));
  EXPECT_TRUE(isRunError(runErrorOf([this] { HostFile::openForWriting(volume_, "pipe"); }),
                         ErrorNumber::AccessRefused));
  ::alarm(0);
}

TEST_F(HostFileTest, DeleteFileRemovesOneNamedFile) {
  testing::writeFile("ZZZZ.DAT", "list");
  testing::writeFile("OTHER", "x");
  deleteFile(volume_, "zzzz.dat");
  EXPECT_FALSE(std::filesystem::exists("ZZZZ.DAT"));
  EXPECT_TRUE(std::filesystem::exists("OTHER"));
}

TEST_F(HostFileTest, DeleteFailuresHaveTheirDosNumbers) {
  std::filesystem::create_directory("DIR");
  testing::writeFile("LOCKED", "x");
  ::chmod("LOCKED", 0444);
  struct Case {
    const char* name;
    ErrorNumber number;
  } cases[] = {
      {"", ErrorNumber::BadFileName},          {"MISSING", ErrorNumber::FileNotFound},
      {"NODIR\\A", ErrorNumber::PathNotFound}, {"DIR", ErrorNumber::AccessRefused},
      {"locked", ErrorNumber::AccessRefused},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { deleteFile(volume_, c.name); }), c.number)) << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists("DIR"));
  EXPECT_TRUE(std::filesystem::exists("LOCKED"));
}

}  // namespace
}  // namespace decolor
