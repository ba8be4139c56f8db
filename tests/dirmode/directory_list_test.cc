#include "dirmode/directory_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "comspec_guard.h"
#include "recording_handover.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::writeFile;

// Runs each test in a scratch directory with COMSPEC as the test sets it.
class DirectoryListTest : public ::testing::Test {
 protected:
  // An interpreter that ignores its command and writes `listing` as ZZZZ.ZZZ.
  void useFakeInterpreter(const std::string& listing) {
    writeFile("listing.src", listing);
    writeFile("fake.sh", "#!/bin/sh\ncp listing.src ZZZZ.ZZZ\n");
    chmod("fake.sh", 0755);
    setenv("COMSPEC", (scratch_.path() + "/fake.sh").c_str(), 1);
  }

  // The failure of a directory list build, expected at `expectedAt` on the file `expectedFile`
  // (none: the step handles no file).
  ErrorNumber errorOf(Location expectedAt, std::optional<Text> expectedFile) {
    const std::optional<RunError> error =
        runErrorOf([this] { buildDirectoryList(volume_, &terminal_); });
    if (!error) {
      ADD_FAILURE() << "no RunError";
      return ErrorNumber{};
    }
    EXPECT_EQ(error->location, expectedAt);
    EXPECT_EQ(error->fileName, expectedFile);
    return error->errorNumber;
  }

  testing::ComspecGuard comspec_;
  testing::ScratchDirectory scratch_;
  Volume volume_;
  testing::RecordingHandover terminal_;
};

TEST_F(DirectoryListTest, WritesTheSelectedEntriesAndDeletesTheListing) {
  useFakeInterpreter(
      " Directory of C:\\BBS\r\n"
      "\r\n"
      ".               <DIR> 02-17-87  12:00p\r\n"
      "MENU     BBS     1200 02-17-87  12:00p\r\n"
      "DECOLOR  EXE    25307 02-17-87  12:00p\r\n"
      "README             42 02-17-87  12:00p\r\n"
      "ZZZZ     ZZZ        0 02-17-87  12:00p\r"
      "@FILE    HLP        5 02-17-87  12:00p\r\n"
      "        3 File(s)    1000000 bytes free\r\n"
      "NOEND    TXT       10 02-17-87  12:00p");
  const DirectoryList list = buildDirectoryList(volume_, &terminal_);
  EXPECT_EQ(list.name, "ZZZZ.DAT");
  EXPECT_EQ(readFile("ZZZZ.DAT"), "MENU.BBS\r\nREADME.\r\n@FILE.HLP\r\nNOEND.TXT\r\n");
  // The list it gives back is the file it wrote, as the run reads it back.
  struct stat status {};
  ASSERT_EQ(::stat("ZZZZ.DAT", &status), 0);
  EXPECT_EQ(list.written, (FileIdentity{status.st_dev, status.st_ino}));
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

// Without a terminal there is nothing to hand over.
TEST_F(DirectoryListTest, AnEmptyListingGivesAnEmptyList) {
  useFakeInterpreter("");
  writeFile("ZZZZ.DAT", "OLD.TXT\r\n");
  buildDirectoryList(volume_, nullptr);
  EXPECT_EQ(readFile("ZZZZ.DAT"), "");
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
}

// Without COMSPEC the bundled interpreter, built beside the test, lists the directory.
TEST_F(DirectoryListTest, ListsTheDirectoryWithTheBundledInterpreter) {
  writeFile("five.txt", "12345");
  writeFile("ten.txt", "0123456789");
  writeFile("hundred.txt", std::string(100, 'x'));
  writeFile("hundred1.txt", std::string(101, 'x'));
  writeFile("k12.bbs", std::string(1200, 'x'));
  writeFile("k121.bbs", std::string(1210, 'x'));
  writeFile("empty.txt", "");
  writeFile("noext", "abc");
  for (const char* excluded : {"prog.exe", "prog.com", "pack.zip", "pack.arc"})
    writeFile(excluded, "MZ");
  mkdir("sub", 0755);
  writeFile("sub/inner.txt", "inside");
  writeFile("ZZZZ.DAT", "left from an earlier run\r\n");

  buildDirectoryList(volume_, &terminal_);
  EXPECT_EQ(readFile("ZZZZ.DAT"),
            "FIVE.TXT\r\nHUNDRED.TXT\r\nHUNDRED1.TXT\r\nK12.BBS\r\nK121.BBS\r\nNOEXT.\r\nTEN."
            "TXT\r\nZZZZ.DAT\r\n");
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
}

TEST_F(DirectoryListTest, AListingTheInterpreterDidNotMakeIsError53) {
  setenv("COMSPEC", "/bin/true", 1);
  EXPECT_EQ(errorOf(Location::OpenListing, "ZZZZ.ZZZ"), ErrorNumber::FileNotFound);
  EXPECT_FALSE(fileExists("ZZZZ.DAT"));
}

// Nothing is cleaned up on the error path: the listing stays for the user to look at. (A
// directory stands in for a read-only file, which would not stop a test run as root.)
TEST_F(DirectoryListTest, AListTheSystemRefusesIsError75AndLeavesTheListing) {
  useFakeInterpreter("FILE     HLP        5 02-17-87  12:00p\r\n");
  mkdir("ZZZZ.DAT", 0755);
  EXPECT_EQ(errorOf(Location::CreateList, "ZZZZ.DAT"), ErrorNumber::AccessRefused);
  EXPECT_EQ(readFile("ZZZZ.ZZZ"), "FILE     HLP        5 02-17-87  12:00p\r\n");
}

}  // namespace
}  // namespace decolor
