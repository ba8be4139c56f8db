// A disk that fills up (a file-size limit) and a process out of file descriptors, met by the
// built program at each file it writes or opens.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decolor_run.h"
#include "fenced_directory.h"
#include "numbered_display_file.h"
#include "pty_harness.h"
#include "sanitized.h"

namespace decolor {
namespace {

using testing::errorReport;
using testing::FencedDirectory;
using testing::fileExists;
using testing::kSanitized;
using testing::ProgramOptions;
using testing::readFile;
using testing::runDecolor;
using testing::writeFile;

// The copies of these display files have 12 bytes a line.
using testing::numberedCopy;
using testing::numberedSource;

TEST(DiskFullTest, TheCopyKeepsWhatFitAndTheRunStopsWith61AtTheWrite) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    rlim_t limit;
    const char* copy;  // as the failure names it: from the name as the run holds it
  };
  // 996 is a whole number of copy lines (83), so the next write fails outright; 1000 cuts the
  // 84th line, which is written in part.
  const Case cases[] = {
      {"single file, limit at a line end", {"menu.bbs"}, 996, "@MENU.BBS"},
      {"single file, limit inside a line", {"menu.bbs"}, 1000, "@MENU.BBS"},
      {"second file of a list", {"@list"}, 1000, "@MENU.BBS"},
      {"directory run", {"/D"}, 1000, "@MENU.BBS"},  // FIRST.BBS, LIST, MENU.BBS in name order
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    fence.writeSource("MENU.BBS", numberedSource(200, "menu"));
    fence.writeSource("FIRST.BBS", numberedSource(3, "frst"));
    fence.writeSource("LIST", "first.bbs\r\nmenu.bbs\r\nfirst.bbs\r\n");
    ProgramOptions options;
    options.fileSizeLimit = c.limit;

    const auto result = runDecolor(c.arguments, options);

    EXPECT_EQ(result.exitStatus, 61);
    EXPECT_EQ(result.standardError, errorReport(61, 204, c.copy));
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(readFile("@MENU.BBS"), numberedCopy(200, "menu").substr(0, c.limit));
    if (c.arguments[0] != "menu.bbs") {
      EXPECT_EQ(readFile("@FIRST.BBS"), numberedCopy(3, "frst")) << "a finished copy stays";
    }
    if (c.arguments[0] == "/D") {
      EXPECT_TRUE(fileExists("ZZZZ.DAT")) << "a failed directory run leaves its list";
      EXPECT_FALSE(fileExists("ZZZZ.ZZZ")) << "the listing was deleted before the first file";
    }
    EXPECT_TRUE(fence.untouched());
  }
}

// The bundled interpreter's listing is always longer than the list made from it, so a limit that
// stops the list would stop the listing first. This interpreter writes a prepared listing and
// then limits the run that started it.
TEST(DiskFullTest, TheDirectoryListKeepsWhatFitAndBothTemporaryFilesStay) {
  FencedDirectory fence;
  std::string listing = " Directory of the board\r\n\r\n";
  std::string list;
  char line[64];
  for (int number = 1; number <= 100; ++number) {
    std::snprintf(line, sizeof line, "F%04d    BBS %8d 12-22-26   4:16a\r\n", number, number);
    listing += line;
    std::snprintf(line, sizeof line, "F%04d.BBS\r\n", number);
    list += line;
  }
  writeFile("LISTING.PRE", listing);
  // The listing is written whole, into the file the run made for it, and only then is the run
  // given the limit: 45 list lines of 11 bytes and 5 bytes of the 46th.
  writeFile("INTERP.SH",
            "#!/bin/sh\ncat LISTING.PRE > ZZZZ.ZZZ && rm LISTING.PRE && prlimit --pid $PPID "
            "--fsize=500:500\n");
  ASSERT_EQ(chmod("INTERP.SH", 0755), 0);
  ProgramOptions options;
  options.environment = {"COMSPEC=" + fence.path() + "/INTERP.SH"};

  const auto result = testing::runProgram(DECOLOR_PROGRAM, {"/D"}, options);

  EXPECT_EQ(result.exitStatus, 61);
  EXPECT_EQ(result.standardError, errorReport(61, 305, "ZZZZ.DAT"));
  EXPECT_EQ(readFile("ZZZZ.DAT"), list.substr(0, 500));
  EXPECT_EQ(readFile("ZZZZ.ZZZ"), listing) << "a failed directory run leaves the listing";
  EXPECT_EQ(FencedDirectory::entries(),
            (std::set<std::string>{"INTERP.SH", "ZZZZ.DAT", "ZZZZ.ZZZ"}));
  EXPECT_TRUE(fence.untouched());
}

// The limit met by the interpreter while it writes the listing: the run stops with its number
// once the interpreter has ended, and nothing is converted from the half listing.
TEST(DiskFullTest, AListingCutShortStopsTheRunBeforeAnyCopy) {
  FencedDirectory fence;
  char name[16];
  for (int number = 1; number <= 30; ++number) {
    std::snprintf(name, sizeof name, "F%02d.BBS", number);
    fence.writeSource(name, numberedSource(3, "file"));
  }
  ProgramOptions options;
  options.fileSizeLimit = 300;  // the header and some 6 of the 30 entries

  const auto result = runDecolor({"/D"}, options);

  EXPECT_EQ(result.exitStatus, 61);
  EXPECT_TRUE(result.standardError.ends_with(errorReport(61, 300, "ZZZZ.ZZZ")))
      << result.standardError;
  EXPECT_EQ(readFile("ZZZZ.ZZZ").size(), 300U) << "a failed directory run leaves the listing";
  for (const std::string& entry : FencedDirectory::entries()) {
    EXPECT_FALSE(entry.starts_with('@')) << entry;
    EXPECT_NE(entry, "ZZZZ.DAT");
  }
  EXPECT_TRUE(fence.untouched());
}

// The programs get only the standard handles of the test: descriptors the test process holds
// (from the test runner, say) would take numbers below the limit and shift every case.
void keepDescriptorsFromPrograms() {
  DIR* descriptors = opendir("/proc/self/fd");
  ASSERT_NE(descriptors, nullptr);
  while (const dirent* entry = readdir(descriptors)) {
    const int descriptor = std::atoi(entry->d_name);
    if (descriptor > 2) fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  }
  closedir(descriptors);
}

TEST(OpenFilesTest, TooManyOpenFilesStopsWith67BeforeAnythingIsEmptied) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's memory checks need spare descriptors";
  keepDescriptorsFromPrograms();
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    rlim_t limit;  // descriptors 0 to limit-1: the standard handles and limit-3 files
    int location;
    const char* file;
  };
  const Case cases[] = {
      {"single file: no room for the copy", {"menu.bbs"}, 4, 201, "@MENU.BBS"},
      {"list: no room for the source beside the list", {"@list"}, 4, 200, "menu.bbs"},
      {"list: no room for the copy beside list and source", {"@list"}, 5, 201, "@MENU.BBS"},
      {"directory: the interpreter has no room to read the directory", {"/D"}, 4, 300, "ZZZZ.ZZZ"},
      {"directory: no room for ZZZZ.DAT beside the lock and the listing",
       {"/D"},
       5,
       302,
       "ZZZZ.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FencedDirectory fence;
    fence.writeSource("MENU.BBS", numberedSource(5, "menu"));
    fence.writeSource("LIST", "menu.bbs\r\n");
    writeFile("@MENU.BBS", "an earlier copy\r\n");
    writeFile("ZZZZ.DAT", "AN.EARLIER LIST\r\n");
    ProgramOptions options;
    options.openFilesLimit = c.limit;

    const auto result = runDecolor(c.arguments, options);

    EXPECT_EQ(result.exitStatus, 67);
    // When the interpreter fails, it says first why it could not list.
    EXPECT_TRUE(result.standardError.ends_with(errorReport(67, c.location, c.file)))
        << result.standardError;
    EXPECT_EQ(readFile("@MENU.BBS"), "an earlier copy\r\n");
    EXPECT_EQ(readFile("ZZZZ.DAT"), "AN.EARLIER LIST\r\n");
    EXPECT_TRUE(fence.untouched());
  }
}

// The same stops on a terminal: the report row where the status screen's cursor stood, and the
// terminal given back. The terminal takes a descriptor of its own.
TEST(ErrorStopOnATerminalTest, ReportsTheLimitAndGivesTheTerminalBack) {
  keepDescriptorsFromPrograms();
  struct Case {
    const char* name;
    int resource;
    rlim_t limit;
    int error;
    const char* report;
    int row;  // below the last status field written
    std::string copy;
  };
  const Case cases[] = {
      {"disk full", RLIMIT_FSIZE, 1000, 61, "Error 61  at pgm-ctr: 204 ", 16,
       numberedCopy(200, "menu").substr(0, 1000)},
      {"no descriptor for the copy", RLIMIT_NOFILE, 5, 67, "Error 67  at pgm-ctr: 201 ", 15,
       "an earlier copy\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sanitizer's memory checks need spare descriptors.
    if (kSanitized && c.resource == RLIMIT_NOFILE) continue;
    FencedDirectory fence;
    fence.writeSource("MENU.BBS", numberedSource(200, "menu"));
    writeFile("@MENU.BBS", "an earlier copy\r\n");
    testing::PtyOptions options;
    options.directory = fence.path();
    testing::PtySession session(
        [&c] {
          const rlimit limit{c.limit, c.limit};
          if (setrlimit(c.resource, &limit) != 0) return 126;
          execl(DECOLOR_PROGRAM, DECOLOR_PROGRAM, "menu.bbs", nullptr);
          return 127;
        },
        options);

    const testing::ExitStatus status = session.waitForExit();

    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, c.error);
    EXPECT_EQ(session.screen().rowText(c.row).substr(0, 26), c.report);
    EXPECT_EQ(session.screen().cursorRow(), c.row + 1) << "the prompt goes below the report";
    EXPECT_EQ(session.screen().cursorColumn(), 1);
    EXPECT_TRUE(session.screen().cursorVisible());
    EXPECT_TRUE(session.echoOn());
    EXPECT_EQ(readFile("@MENU.BBS"), c.copy);
    EXPECT_TRUE(fence.untouched());
  }
}

}  // namespace
}  // namespace decolor
