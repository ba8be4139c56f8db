// Names and files that are not ordinary display files: directories, FIFOs, names too long for
// the host, paths through a file, symbolic links out of the working directory, and list lines
// holding bytes from 80h up or directory separators.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "decolor_run.h"
#include "fenced_directory.h"

namespace decolor {
namespace {

using testing::causeEnd;
using testing::FencedDirectory;
using testing::fileExists;
using testing::kHardLink;
using testing::kIsADirectory;
using testing::kNotARegularFile;
using testing::kSymbolicLink;
using testing::readFile;
using testing::reportRow;
using testing::runDecolor;
using testing::writeFile;

const std::string kSource = "@0F@Welcome@07@ aboard\r\n";
const std::string kCopy = "Welcome aboard\r\n";

void makeFifo(const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0) << name; }

void makeHardLink(const std::string& existing, const char* name) {
  ASSERT_EQ(link(existing.c_str(), name), 0) << name;
}

// Each run here must end by itself: a FIFO that the program waited on would hang it, and the
// test's time-out would tell.
TEST(OddFileTest, FilesThatAreNoDisplayFilesStopTheRunWithTheirNumbers) {
  struct Case {
    const char* name;
    std::function<void(FencedDirectory&)> setUp;
    std::vector<std::string> arguments;
    int error;
    int location;
    std::map<std::string, std::string> leftBehind;  // files that must hold these bytes after
    std::string reason = "";                        // what a refusal says besides its number
  };
  const Case cases[] = {
      {"a directory as the source",
       [](FencedDirectory&) { mkdir("DIR.BBS", 0755); },
       {"dir.bbs"},
       75,
       200,
       {},
       kIsADirectory},
      // The file services open only regular files; a FIFO is refused at once (75) instead of
      // waiting for a writer, and so is one where the copy or the list would be.
      {"a FIFO named as a source in a list",
       [](FencedDirectory& fence) {
         makeFifo("PIPE.BBS");
         fence.writeSource("LIST", "menu.bbs\r\npipe.bbs\r\nmenu.bbs\r\n");
       },
       {"@list"},
       75,
       200,
       {{"@MENU.BBS", kCopy}},
       kNotARegularFile},
      {"a FIFO as the list file",
       [](FencedDirectory&) { makeFifo("LIST"); },
       {"@list"},
       75,
       110,
       {},
       kNotARegularFile},
      {"a FIFO where the copy goes",
       [](FencedDirectory&) { makeFifo("@MENU.BBS"); },
       {"menu.bbs"},
       75,
       201,
       {},
       kNotARegularFile},
      // No host file name part may pass 255 bytes.
      {"a name of 300 characters", {}, {std::string(296, 'A') + ".BBS"}, 64, 200, {}},
      {"a path through a file", {}, {"MENU.BBS\\X"}, 76, 200, {}},
      {"the copy's path through a file",
       [](FencedDirectory& fence) {
         mkdir("SUB", 0755);
         fence.writeSource("SUB/MENU.BBS", kSource);
         writeFile("@SUB", "a file, not a directory\r\n");
       },
       {"sub\\menu.bbs"},
       76,
       201,
       {{"@SUB", "a file, not a directory\r\n"}}},
      {"the copy's name a link out of the directory",
       [](FencedDirectory& fence) { fence.linkToTarget("@MENU.BBS"); },
       {"menu.bbs"},
       75,
       201,
       {},
       kSymbolicLink},
      // A list line holds at most 255 bytes, which the scratch path alone may pass: the line
      // names the sentinel by a short full path, the run's working directory as /proc gives it
      // and a link there to the directory above.
      {"a list line naming a file outside by its full path",
       [](FencedDirectory& fence) {
         const std::filesystem::path sentinel = fence.sentinelPath();
         ASSERT_EQ(symlink(sentinel.parent_path().c_str(), "OUT"), 0);
         fence.writeSource("LIST", "/proc/self/cwd/OUT/" + sentinel.filename().string() + "\r\n");
       },
       {"@list"},
       76,
       201,
       {}},  // the copy's name, "@/...", is a path in the working directory
      {"ZZZZ.DAT a link out of the directory",
       [](FencedDirectory& fence) { fence.linkToTarget("ZZZZ.DAT"); },
       {"/D"},
       75,
       302,
       {},
       kSymbolicLink},
      // The interpreter will not write the listing into it and ends with 75: the run stops.
      {"ZZZZ.ZZZ a FIFO", [](FencedDirectory&) { makeFifo("ZZZZ.ZZZ"); }, {"/D"}, 75, 300, {}},
      // A file with a second name is no file of the run's own, wherever the other name lies.
      {"the copy a hard link to a file outside the directory",
       [](FencedDirectory& fence) { makeHardLink(fence.targetPath(), "@MENU.BBS"); },
       {"menu.bbs"},
       75,
       201,
       {},
       kHardLink},
      {"the copy a hard link to another source",
       [](FencedDirectory& fence) {
         fence.writeSource("B.BBS", "@0F@another source\r\n");
         makeHardLink("B.BBS", "@MENU.BBS");
       },
       {"menu.bbs"},
       75,
       201,
       {{"B.BBS", "@0F@another source\r\n"}},
       kHardLink},
      {"ZZZZ.DAT a hard link to a source",
       [](FencedDirectory&) { makeHardLink("MENU.BBS", "ZZZZ.DAT"); },
       {"/D"},
       75,
       302,
       {{"MENU.BBS", kSource}},
       kHardLink},
      {"ZZZZ.ZZZ a hard link to a source: the interpreter refuses it",
       [](FencedDirectory&) { makeHardLink("MENU.BBS", "ZZZZ.ZZZ"); },
       {"/D"},
       75,
       300,
       {{"MENU.BBS", kSource}}},
      {"a snapshot made by cp -al holds the copy",
       [](FencedDirectory&) {
         writeFile("@MENU.BBS", "last run's copy\r\n");
         mkdir("SNAPSHOT", 0755);
         ASSERT_EQ(std::system("cp -al MENU.BBS @MENU.BBS SNAPSHOT"), 0);
       },
       {"/D"},
       75,
       201,
       {{"SNAPSHOT/@MENU.BBS", "last run's copy\r\n"}, {"@MENU.BBS", "last run's copy\r\n"}},
       kHardLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    fence.writeSource("MENU.BBS", kSource);
    if (c.setUp) c.setUp(fence);

    const auto result = runDecolor(c.arguments, {});

    // The report row, then the line that names the file (checked where the names are made).
    const std::string row = reportRow(c.error, c.location);
    EXPECT_EQ(result.exitStatus, c.error);
    EXPECT_NE(result.standardError.find(row + "decolor: "), std::string::npos)
        << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with(causeEnd(c.error, c.reason)))
        << result.standardError;
    for (const auto& [name, bytes] : c.leftBehind) EXPECT_EQ(readFile(name), bytes) << name;
    EXPECT_TRUE(fence.untouched());
  }
}

// A listing file that is a link: the interpreter must not write the listing through it.
TEST(OddFileTest, ADirectoryRunNeverWritesTheListingThroughALink) {
  FencedDirectory fence;
  fence.writeSource("MENU.BBS", kSource);
  fence.linkToTarget("ZZZZ.ZZZ");

  runDecolor({"/D"}, {});

  EXPECT_TRUE(fence.untouched());
}

std::string byteRange(int first, int last) {
  std::string bytes;
  for (int byte = first; byte <= last; ++byte) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

TEST(OddFileTest, ListLinesWithHighBytesAndSeparatorsNameTheirFiles) {
  struct Case {
    const char* name;
    std::string listLine;
    std::vector<std::string> sources;
    std::vector<std::string> copies;
  };
  const Case cases[] = {
      // Not UTF-8: the bytes reach the file system as they are, and the copy's name is cut
      // after seven of them.
      {"bytes 80h-BFh, not UTF-8",
       byteRange(0x80, 0xBF) + ".BBS",
       {byteRange(0x80, 0xBF) + ".BBS"},
       {"@" + byteRange(0x80, 0x86) + ".BBS"}},
      {"bytes C0h-FFh, not UTF-8",
       byteRange(0xC0, 0xFF) + ".BBS",
       {byteRange(0xC0, 0xFF) + ".BBS"},
       {"@" + byteRange(0xC0, 0xC6) + ".BBS"}},
      {"a UTF-8 name, matched without regard to case", "été.bbs", {"ÉTÉ.BBS"}, {"@éTé.BBS"}},
      {"a slash between directories", "sub/intro.bbs", {"SUB/INTRO.BBS"}, {"@SUB/INT.BBS"}},
      {"a backslash between directories", "Sub\\News.bbs", {"SUB/NEWS.BBS"}, {"@SUB/NEW.BBS"}},
      {"a line of 300 bytes is two names: lines are cut after 255 bytes",
       std::string(251, 'b') + ".BBS" + std::string(41, 'c') + ".BBS",
       {std::string(251, 'B') + ".BBS", std::string(41, 'C') + ".BBS"},
       {"@BBBBBBB.BBS", "@CCCCCCC.BBS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    mkdir("SUB", 0755);
    mkdir("@SUB", 0755);
    for (const std::string& source : c.sources) fence.writeSource(source, kSource);
    fence.writeSource("LIST", c.listLine + "\r\n");

    const auto result = runDecolor({"@list"}, {});

    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    for (const std::string& copy : c.copies) {
      ASSERT_TRUE(fileExists(copy)) << copy;
      EXPECT_EQ(readFile(copy), kCopy);
    }
    std::set<std::string> expected = {"SUB", "@SUB", "LIST"};
    for (const auto& names : {c.sources, c.copies}) {
      for (const std::string& name : names) expected.insert(name.substr(0, name.find('/')));
    }
    EXPECT_EQ(FencedDirectory::entries(), expected) << "nothing else is made";
    EXPECT_TRUE(fence.untouched());
  }
}

// A FIFO named like a file the run writes is refused (75) without being opened for writing:
// a reader waiting on it (another user's, say, to see when the run writes) is not woken.
TEST(OddFileTest, AFifoInThePlaceOfAFileToWriteIsNotOpened) {
  struct Case {
    const char* fifo;
    const char* argument;
    int location;
  } cases[] = {{"@MENU.BBS", "menu.bbs", 201}, {"ZZZZ.DAT", "/D", 302}, {"ZZZZ.ZZZ", "/D", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    FencedDirectory fence;
    fence.writeSource("MENU.BBS", kSource);
    makeFifo(c.fifo);
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) _exit(open(c.fifo, O_RDONLY) >= 0 ? 0 : 1);
    // Until the reader waits in its open, or a while where the kernel does not tell it.
    const std::string wchan = "/proc/" + std::to_string(reader) + "/wchan";
    const auto waiting = [&wchan] {
      std::ifstream in(wchan);
      std::string where;
      return std::getline(in, where) && where == "wait_for_partner";
    };
    for (int tries = 0; tries < 100 && !waiting(); ++tries) usleep(20000);

    const auto result = runDecolor({c.argument});

    EXPECT_EQ(result.exitStatus, 75) << result.standardError;
    EXPECT_NE(result.standardError.find(reportRow(75, c.location)), std::string::npos)
        << result.standardError;
    int status = 0;
    EXPECT_EQ(waitpid(reader, &status, WNOHANG), 0) << "the reader was woken";
    // Let the reader go.
    const int writer = open(c.fifo, O_WRONLY | O_NONBLOCK);
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    if (writer >= 0) close(writer);
    EXPECT_TRUE(fence.untouched());
  }
}

}  // namespace
}  // namespace decolor
