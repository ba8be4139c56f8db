// "/D" runs of the built decolor, which finds the bundled interpreter beside itself.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include "program_run.h"
#include "pty_harness.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::runProgram;
using testing::writeFile;

// The name of the entry of the current directory that DOS would take for `dosName`.
std::optional<std::string> findDosName(const std::string& dosName) {
  std::optional<std::string> found;
  DIR* dir = opendir(".");
  while (const dirent* entry = readdir(dir)) {
    std::string upper = entry->d_name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == dosName) found = entry->d_name;
  }
  closedir(dir);
  return found;
}

// `comspec` is the COMSPEC entry to set, or the bare name to remove it.
int runDirectoryMode(const std::string& comspec = "COMSPEC") {
  testing::ProgramOptions options;
  options.environment = {comspec};
  return runProgram(DECOLOR_PROGRAM, {"/D"}, options).exitStatus;
}

TEST(DirectoryRunTest, ConvertsTheListedFilesAndRemovesBothTemporaryFiles) {
  testing::ScratchDirectory scratch;
  const std::string coloured = "@0F@Welcome@07@ to the board\r\n";
  const std::string plain = "Welcome to the board\r\n";
  writeFile("menu.bbs", coloured);
  writeFile("c100.txt", std::string(98, 'x') + "\r\n");
  std::string lines1200;  // ten lines of 120 bytes: lines stay under the 255-byte cut
  for (int line = 0; line < 10; ++line) lines1200 += std::string(118, 'y') + "\r\n";
  writeFile("c1200.txt", lines1200);
  writeFile("readme", "@1E@no extension\r\n");
  writeFile("empty.txt", "");
  for (const char* excluded : {"prog.exe", "prog.com", "pack.zip", "pack.arc"})
    writeFile(excluded, coloured);
  mkdir("sub", 0755);
  writeFile("sub/inner.bbs", coloured);
  writeFile("long-name.bbs", coloured);

  EXPECT_EQ(runDirectoryMode(), 0);

  for (const char* copy : {"@MENU.BBS", "@C100.TXT", "@C1200.TXT", "@README"}) {
    std::optional<std::string> name = findDosName(copy);
    ASSERT_TRUE(name) << copy << " not made";
  }
  EXPECT_EQ(readFile(*findDosName("@MENU.BBS")), plain);
  EXPECT_EQ(readFile(*findDosName("@C100.TXT")), std::string(98, 'x') + "\r\n");
  EXPECT_EQ(readFile(*findDosName("@C1200.TXT")), lines1200);
  EXPECT_EQ(readFile(*findDosName("@README")), "no extension\r\n");
  for (const char* notMade : {"@EMPTY.TXT", "@PROG.EXE", "@PROG.COM", "@PACK.ZIP", "@PACK.ARC",
                              "@SUB", "@LONG-NA.BBS", "@ZZZZ.ZZZ", "@ZZZZ.DAT"}) {
    EXPECT_FALSE(findDosName(notMade)) << notMade << " made";
  }
  EXPECT_FALSE(fileExists("sub/@inner.bbs") || fileExists("sub/@INNER.BBS"));
  EXPECT_FALSE(findDosName("ZZZZ.ZZZ"));
  EXPECT_FALSE(findDosName("ZZZZ.DAT"));
}

extern "C" char** environ;

// At a terminal, as a sysop runs it: the total counts the listed files, and the status screen
// is still there after the interpreter had the terminal.
TEST(DirectoryRunTest, TheStatusScreenCountsTheListedFiles) {
  testing::ScratchDirectory scratch;
  for (const char* name : {"a.bbs", "b.bbs", "c100.txt", "prog.exe", "empty.txt"}) {
    writeFile(name, std::strcmp(name, "empty.txt") == 0 ? "" : std::string(98, 'x') + "\r\n");
  }
  testing::PtyOptions options;
  options.directory = scratch.path();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "COMSPEC=", 8) != 0) options.environment.push_back(*entry);
  }
  testing::PtySession session({DECOLOR_PROGRAM, "/D"}, options);
  const testing::ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  EXPECT_NE(session.screen().rowText(11).find("Total Files:  3 "), std::string::npos)
      << session.screen().rowText(11);
  EXPECT_NE(session.screen().rowText(12).find("Number:  3 "), std::string::npos)
      << session.screen().rowText(12);
  EXPECT_TRUE(findDosName("@C100.TXT"));
  EXPECT_FALSE(findDosName("ZZZZ.DAT"));
}

TEST(DirectoryRunTest, NoInterpreterStopsWithError5) {
  testing::ScratchDirectory scratch;
  writeFile("menu.bbs", "@0F@x\r\n");
  EXPECT_EQ(runDirectoryMode("COMSPEC="), 5);
  EXPECT_FALSE(findDosName("@MENU.BBS"));
  EXPECT_FALSE(findDosName("ZZZZ.DAT"));
}

TEST(DirectoryRunTest, AMissingInterpreterStopsWithError53) {
  testing::ScratchDirectory scratch;
  writeFile("menu.bbs", "@0F@x\r\n");
  EXPECT_EQ(runDirectoryMode("COMSPEC=" + scratch.path() + "/NOCMD.EXE"), 53);
  EXPECT_FALSE(findDosName("@MENU.BBS"));
}

// A failure after the list is made leaves ZZZZ.DAT. A directory where the copy should go
// refuses it (error 75) even for a test run as root, which a read-only file would not.
TEST(DirectoryRunTest, AFailureAfterTheListLeavesIt) {
  testing::ScratchDirectory scratch;
  writeFile("A.TXT", "@0F@x\r\n");
  mkdir("@A.TXT", 0755);
  EXPECT_EQ(runDirectoryMode(), 75);
  EXPECT_EQ(readFile("ZZZZ.DAT"), "A.TXT\r\n");
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
}

}  // namespace
}  // namespace decolor
