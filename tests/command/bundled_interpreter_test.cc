// The bundled interpreter decolor-cmd, run as decolor runs it: "/C" and one command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::runProgram;
using testing::writeFile;

testing::ProgramResult interpret(const std::string& commandLine) {
  return runProgram(DECOLOR_CMD_PROGRAM, {"/C", commandLine});
}

std::vector<std::string> splitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the listing does not end in CR LF";
  return lines;
}

// The first 21 columns of an entry: name, blank, extension, size field.
std::string row(const std::string& name, const std::string& extension, const std::string& size) {
  return name + std::string(8 - name.size(), ' ') + " " + extension +
         std::string(3 - extension.size(), ' ') + std::string(9 - size.size(), ' ') + size;
}

// A directory with one of each kind of name and file that directory mode meets.
class BundledInterpreterTest : public ::testing::Test {
 protected:
  BundledInterpreterTest() {
    writeFile("readme.txt", "12345");
    writeFile("Menu1.Bbs", std::string(1200, 'x'));
    writeFile("noext", std::string(42, 'x'));
    writeFile("@COPY.HLP", "7");
    writeFile("longername.txt", "too long a name");
    writeFile("two.dots.txt", "two dots");
    writeFile("ext.long", "long extension");
    writeFile("a b.txt", "blank in the name");
    writeFile(".hidden", "dot-file");
    writeFile("star*.txt", "not a DOS name");
    EXPECT_EQ(mkdir("sub", 0755), 0);
    EXPECT_EQ(mkdir("longdirname", 0755), 0);
    EXPECT_EQ(mkfifo("pipe.fif", 0644), 0);
    EXPECT_EQ(symlink("readme.txt", "link.txt"), 0);
    EXPECT_EQ(symlink("pipe.fif", "fifolink"), 0);
    EXPECT_EQ(symlink("missing", "dangling"), 0);
    EXPECT_EQ(symlink("missing", ".dangling"), 0);
    writeFile("big.dat", "");
    EXPECT_EQ(truncate("big.dat", 123456789), 0);
  }

  testing::ScratchDirectory scratch_;
};

TEST_F(BundledInterpreterTest, ListsShortNamesInTheDosColumns) {
  testing::ProgramResult result = interpret("DIR > ZZZZ.ZZZ");
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  std::vector<std::string> lines = splitCrLf(readFile("ZZZZ.ZZZ"));

  std::vector<std::string> entries;
  const std::regex tail(" \\d\\d-\\d\\d-\\d\\d  [ 1]\\d:\\d\\d[ap]");
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ' ') continue;  // header, blank and summary lines
    ASSERT_EQ(line.size(), 38U) << line;
    EXPECT_TRUE(std::regex_match(line.substr(21), tail)) << line;
    entries.push_back(line.substr(0, 21));
  }
  EXPECT_EQ(entries,
            (std::vector<std::string>{row(".", "", "<DIR>"), row("..", "", "<DIR>"),
                                      row("@COPY", "HLP", "1"), row("BIG", "DAT", "123456789"),
                                      row("LINK", "TXT", "5"), row("MENU1", "BBS", "1200"),
                                      row("NOEXT", "", "42"), row("README", "TXT", "5"),
                                      row("SUB", "", "<DIR>"), row("ZZZZ", "ZZZ", "0")}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().substr(0, 18), "       10 File(s) ");
  // The header names the directory; a long path is shortened at its start (the header's own
  // test), so only its end is sure to be there whatever the scratch path.
  const std::string directoryName = std::filesystem::path(scratch_.path()).filename().string();
  EXPECT_TRUE(lines.front().starts_with(" Directory of ") &&
              lines.front().ends_with("/" + directoryName))
      << lines.front();
  // What no entry can name is told, one line each; what is no file to convert goes unsaid.
  EXPECT_EQ(result.standardError,
            "decolor-cmd: a b.txt: left out, not a DOS 8.3 name\n"
            "decolor-cmd: dangling: left out, a symbolic link that leads nowhere\n"
            "decolor-cmd: ext.long: left out, not a DOS 8.3 name\n"
            "decolor-cmd: longername.txt: left out, not a DOS 8.3 name\n"
            "decolor-cmd: star*.txt: left out, not a DOS 8.3 name\n"
            "decolor-cmd: two.dots.txt: left out, not a DOS 8.3 name\n");
}

// The file entries of a listing, by their first 21 columns; `lines` the whole listing.
std::vector<std::string> fileRows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] != ' ') rows.push_back(line.substr(0, 21));
  }
  return rows;
}

// Each entry opens the very file it was listed from by decolor's look-up: the name in capitals
// when it is there, else the lowest in byte order of those that differ only in case. A file
// that another entry's name would open instead, a case twin or a name whose last dot DOS drops,
// is left out and named.
TEST(BundledInterpreterNamesTest, ListsEachFileOnlyUnderANameThatOpensIt) {
  testing::ScratchDirectory scratch;
  for (const char* name : {"NEWS.BBS", "news.bbs", "News.Bbs", "a.bbs", "A.bbs", "NOTE.", "READ",
                           "READ.", "menu.bbs"}) {
    writeFile(name, "12345");
  }
  ASSERT_EQ(mkdir("MENU.BBS", 0755), 0);

  const testing::ProgramResult result = interpret("DIR > ZZZZ.ZZZ");

  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(
      fileRows(splitCrLf(readFile("ZZZZ.ZZZ"))),
      (std::vector<std::string>{row(".", "", "<DIR>"), row("..", "", "<DIR>"), row("A", "BBS", "5"),
                                row("MENU", "BBS", "<DIR>"), row("NEWS", "BBS", "5"),
                                row("READ", "", "5"), row("ZZZZ", "ZZZ", "0")}));
  EXPECT_EQ(result.standardError,
            "decolor-cmd: NOTE.: left out, a name ending in a dot, which a DOS name drops\n"
            "decolor-cmd: News.Bbs: left out, a case twin: its DOS name opens NEWS.BBS\n"
            "decolor-cmd: READ.: left out, a name ending in a dot, which a DOS name drops\n"
            "decolor-cmd: a.bbs: left out, a case twin: its DOS name opens A.bbs\n"
            "decolor-cmd: menu.bbs: left out, a case twin: its DOS name opens MENU.BBS\n"
            "decolor-cmd: news.bbs: left out, a case twin: its DOS name opens NEWS.BBS\n");
}

// The listing's own file is listed once, as it is when open: created with size 0 where it was
// missing, or emptied where it was there, in other letters too; in a sub-directory it is no entry.
TEST(BundledInterpreterNamesTest, ListsItsOwnFileOnceAsOpened) {
  struct Case {
    const char* what;
    const char* existing;  // the output as it is before the run, or nullptr
    const char* command;
    const char* written;  // where the listing lands
    bool listed;          // whether it is an entry of the listing, as ZZZZ.ZZZ
  };
  const std::vector<Case> cases = {
      {"created", nullptr, "DIR > ZZZZ.ZZZ", "ZZZZ.ZZZ", true},
      {"emptied as typed", "ZZZZ.ZZZ", "DIR > ZZZZ.ZZZ", "ZZZZ.ZZZ", true},
      {"emptied in other letters", "zzzz.zzz", "DIR > ZZZZ.ZZZ", "zzzz.zzz", true},
      {"in a sub-directory", nullptr, "DIR > SUB\\OUT.TXT", "SUB/OUT.TXT", false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    testing::ScratchDirectory scratch;
    ASSERT_EQ(mkdir("SUB", 0755), 0);
    if (test.existing != nullptr) writeFile(test.existing, "an older listing");

    const testing::ProgramResult result = interpret(test.command);

    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<std::string> rows = {row(".", "", "<DIR>"), row("..", "", "<DIR>"),
                                     row("SUB", "", "<DIR>")};
    if (test.listed) rows.push_back(row("ZZZZ", "ZZZ", "0"));
    EXPECT_EQ(fileRows(splitCrLf(readFile(test.written))), rows);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(fileExists("ZZZZ.ZZZ"), std::string(test.written) == "ZZZZ.ZZZ");
  }
}

// A DOS name may hold the bytes 80h-FFh: CP437 letters from a DOS disk, or Latin-1 or UTF-8
// bytes. Each is listed in the capitals decolor gives it in its own encoding, which keep its
// length, so that its entry opens it; a twin by those capitals is left out like any other.
TEST(BundledInterpreterNamesTest, ListsShortNamesOfAnyBytesInTheirOwnCapitals) {
  testing::ScratchDirectory scratch;
  for (const char* name : {"men\x82.bbs", "caf\xe9.bbs", "\xc3\xa9t\xc3\xa9.txt", "\x82.BBS",
                           "\x90.BBS", "del\x7f.bbs"}) {
    writeFile(name, "12345");
  }

  const testing::ProgramResult result = interpret("DIR > ZZZZ.ZZZ");

  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(fileRows(splitCrLf(readFile("ZZZZ.ZZZ"))),
            (std::vector<std::string>{row(".", "", "<DIR>"), row("..", "", "<DIR>"),
                                      row("CAF\xe9", "BBS", "5"), row("MEN\x90", "BBS", "5"),
                                      row("ZZZZ", "ZZZ", "0"), row("\x90", "BBS", "5"),
                                      row("\xc3\x89T\xc3\x89", "TXT", "5")}));
  EXPECT_EQ(result.standardError,
            "decolor-cmd: del?.bbs: left out, not a DOS 8.3 name\n"  // DEL shown as "?"
            "decolor-cmd: \x82.BBS: left out, a case twin: its DOS name opens \x90.BBS\n");
}

// The header names the directory in one line of at most 255 bytes, the longest line that is
// read whole, whatever its path holds, so that no part of it can be read as an entry.
TEST(BundledInterpreterNamesTest, TheHeaderIsOneWholeLineWhateverThePath) {
  struct Case {
    const char* name;
    std::vector<std::string> levels;  // below the scratch directory
  };
  const Case cases[] = {
      {"bytes that end or split a line",
       {"a\rb\nc\x1a"
        "d"}},
      {"a path longer than the line", {std::string(200, 'p'), "ABCDEFGH", "IJK123456789"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchDirectory scratch;
    std::string path = scratch.path();
    for (const std::string& level : c.levels) {
      ASSERT_EQ(mkdir(level.c_str(), 0755), 0);
      ASSERT_EQ(chdir(level.c_str()), 0);
      path += "/" + level;
    }
    std::string shown = path;
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; },
        '?');
    if (shown.size() > 241) shown = "..." + shown.substr(shown.size() - 238);

    const testing::ProgramResult result = interpret("DIR > ZZZZ.ZZZ");

    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::vector<std::string> lines = splitCrLf(readFile("ZZZZ.ZZZ"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), " Directory of " + shown);
    EXPECT_EQ(fileRows(lines),
              (std::vector<std::string>{row(".", "", "<DIR>"), row("..", "", "<DIR>"),
                                        row("ZZZZ", "ZZZ", "0")}));
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  }
}

// Each entry shows the local date and time of its last change, to the minute, on a 12-hour clock:
// here in a zone with summer time, the same zone rules every host knows without a zone file.
// Times on both sides of a clock change, a midnight, noon and a new year, and times that share
// all but the high bits of their seconds, show each their own.
TEST(BundledInterpreterTimesTest, ShowsEachChangeInLocalTime) {
  struct Case {
    const char* name;
    std::time_t changed;  // seconds since 1970 in UTC
    const char* shown;    // columns 22-38
  };
  const Case cases[] = {
      {"WINTER", 1774745999, " 03-29-26   1:59a"},    // 00:59:59 UTC, the last second of CET
      {"SUMMER", 1774746000, " 03-29-26   3:00a"},    // the clock goes on an hour
      {"SUMMER2", 1792889999, " 10-25-26   2:59a"},   // the last second of CEST
      {"WINTER2", 1792890000, " 10-25-26   2:00a"},   // the clock goes back an hour
      {"EVENING", 1781474399, " 06-14-26  11:59p"},   // a second before midnight
      {"MIDNIGHT", 1781474400, " 06-15-26  12:00a"},  //
      {"MORNING", 1781517599, " 06-15-26  11:59a"},   // a second before noon
      {"NOON", 1781517600, " 06-15-26  12:00p"},      //
      {"NOON2", 1781517600, " 06-15-26  12:00p"},     // the same second again
      {"AFTER", 1781517856, " 06-15-26  12:04p"},     // 256 seconds later
      {"OLDYEAR", 1798757999, " 12-31-26  11:59p"},   //
      {"NEWYEAR", 1798758000, " 01-01-27  12:00a"},   //
      {"Y2K", 946681200, " 01-01-00  12:00a"},        // a year whose last two digits are 00
  };
  testing::ScratchDirectory scratch;
  for (const Case& c : cases) {
    writeFile(c.name, "x");
    const timespec times[2] = {{c.changed, 0}, {c.changed, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, c.name, times, 0), 0);
  }
  testing::ProgramOptions options;
  options.environment = {"TZ=CET-1CEST,M3.5.0,M10.5.0/3"};

  const testing::ProgramResult result =
      runProgram(DECOLOR_CMD_PROGRAM, {"/C", "DIR > ZZZZ.ZZZ"}, options);

  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  const std::vector<std::string> lines = splitCrLf(readFile("ZZZZ.ZZZ"));
  for (const Case& c : cases) {
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with(row(c.name, "", "1"));
    });
    ASSERT_NE(line, lines.end()) << c.name;
    EXPECT_EQ(line->substr(21), c.shown) << c.name;
  }
}

// Lines are sorted by all their bytes: names that fill the name's columns alike go by their
// extensions, and sub-directories of one DOS name by their dates.
TEST(BundledInterpreterNamesTest, SortsEntriesByTheirWholeLines) {
  testing::ScratchDirectory scratch;
  for (const char* name : {"ABCDEFGH.B", "ABCDEFGH", "ABCDEFGH.AB", "ABCDEFGH.A"}) {
    writeFile(name, "x");
  }
  for (const auto& [name, changed] : {std::pair{"same", 1577872800}, {"SAME", 1546336800}}) {
    ASSERT_EQ(mkdir(name, 0755), 0);
    const timespec times[2] = {{changed, 0}, {changed, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, 0), 0);
  }
  testing::ProgramOptions options;
  options.environment = {"TZ=UTC0"};

  const testing::ProgramResult result =
      runProgram(DECOLOR_CMD_PROGRAM, {"/C", "DIR > ZZZZ.ZZZ"}, options);

  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  std::vector<std::string> lines = splitCrLf(readFile("ZZZZ.ZZZ"));
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(fileRows(lines),
            (std::vector<std::string>{
                row(".", "", "<DIR>"), row("..", "", "<DIR>"), row("ABCDEFGH", "", "1"),
                row("ABCDEFGH", "A", "1"), row("ABCDEFGH", "AB", "1"), row("ABCDEFGH", "B", "1"),
                row("SAME", "", "<DIR>"), row("SAME", "", "<DIR>"), row("ZZZZ", "ZZZ", "0")}));
  EXPECT_EQ(lines[8].substr(21), " 01-01-19  10:00a");
  EXPECT_EQ(lines[9].substr(21), " 01-01-20  10:00a");
}

TEST_F(BundledInterpreterTest, WritesToStandardOutputWithoutRedirection) {
  testing::ProgramResult result = interpret("dir");
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(result.standardOutput.find("\r\nREADME   TXT        5 "), std::string::npos);
  EXPECT_FALSE(fileExists("ZZZZ.ZZZ"));
}

// The redirection empties an existing file before listing, and needs no blanks around ">".
TEST_F(BundledInterpreterTest, EmptiesTheRedirectionFileFirst) {
  writeFile("OUT.TXT", std::string(5000, 'x'));
  testing::ProgramResult result = interpret("Dir>OUT.TXT");
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(readFile("OUT.TXT").find("\r\nOUT      TXT        0 "), std::string::npos);
}

// The listing tells what the directory holds: it is the user's alone, whatever the umask.
TEST_F(BundledInterpreterTest, TheListingIsTheUsersAlone) {
  const mode_t umask = ::umask(0);
  testing::ProgramResult result = interpret("DIR > ZZZZ.ZZZ");
  ::umask(umask);
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  struct stat status {};
  ASSERT_EQ(::stat("ZZZZ.ZZZ", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A failure ends the interpreter with decolor's error number for it, its exit status, so that
// decolor can stop the run with that number.
TEST_F(BundledInterpreterTest, EndsWithTheErrorNumberOfItsFailure) {
  struct Case {
    const char* name;
    std::string commandLine;
    std::optional<rlim_t> fileSizeLimit;
    int status;
    std::string file;
    std::string meaning;
  };
  const Case cases[] = {
      {"the file-size limit cuts the listing", "DIR > ZZZZ.ZZZ", 100, 61, "ZZZZ.ZZZ", "disk full"},
      {"the listing's directory is missing", "DIR > NODIR/ZZZZ.ZZZ", std::nullopt, 76,
       "NODIR/ZZZZ.ZZZ", "path not found"},
      {"a directory of the listing's name", "DIR > sub", std::nullopt, 75, "sub", "access refused"},
      {"a FIFO of the listing's name", "DIR > pipe.fif", std::nullopt, 75, "pipe.fif",
       "access refused"},
      {"a link of the listing's name", "DIR > link.txt", std::nullopt, 75, "link.txt",
       "access refused"},
      {"a hard link of the listing's name", "DIR > hard.txt", std::nullopt, 75, "hard.txt",
       "access refused"},
  };
  ASSERT_EQ(link("readme.txt", "hard.txt"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramOptions options;
    options.fileSizeLimit = c.fileSizeLimit;
    testing::ProgramResult result = runProgram(DECOLOR_CMD_PROGRAM, {"/C", c.commandLine}, options);
    EXPECT_EQ(result.exitStatus, c.status) << result.standardError;
    // The line names the file it could not write, and where.
    EXPECT_TRUE(result.standardError.starts_with("decolor-cmd: " + c.file + " in " +
                                                 scratch_.path() + ": " + c.meaning + " (error " +
                                                 std::to_string(c.status) + ")\n"))
        << result.standardError;
    EXPECT_EQ(readFile("readme.txt"), "12345") << "the link's target is untouched";
    if (c.fileSizeLimit) {
      EXPECT_EQ(readFile("ZZZZ.ZZZ").size(), *c.fileSizeLimit) << "what fit stays";
    }
  }
}

// A failure the host reports for the directory itself ends with its number too, told in the
// host's own words: the directory the interpreter starts in is gone, listed to either output.
TEST(BundledInterpreterFailureTest, TellsAFailureOfTheDirectoryInTheHostsWords) {
  testing::ScratchDirectory scratch;
  ASSERT_EQ(mkdir("gone", 0755), 0);
  ASSERT_EQ(chdir("gone"), 0);
  ASSERT_EQ(rmdir((scratch.path() + "/gone").c_str()), 0);
  for (const char* commandLine : {"DIR", "DIR > ZZZZ.ZZZ"}) {
    SCOPED_TRACE(commandLine);
    const testing::ProgramResult result = interpret(commandLine);
    EXPECT_EQ(result.exitStatus, 53);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "decolor-cmd: current directory: No such file or directory\n");
  }
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
}

TEST_F(BundledInterpreterTest, RefusesWhatItDoesNotKnow) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"/C", "COPY A B"}, {"/C", "DIR /W"}, {"/C", "DIR >"}, {"/C", ""}, {"DIR"}, {}}) {
    testing::ProgramResult result = runProgram(DECOLOR_CMD_PROGRAM, arguments);
    EXPECT_EQ(result.exitStatus, 1) << ::testing::PrintToString(arguments);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
        << result.standardError;
  }
}

}  // namespace
}  // namespace decolor
