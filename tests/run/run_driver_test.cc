#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "usage_rows.h"

#include "base/run_error.h"
#include "recording_handover.h"
#include "run/build_version.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

// The text of a screen row between two columns, both included.
std::string screenText(const Console& console, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text.push_back(static_cast<char>(console.cell(row, column).character));
  }
  return text;
}

class RunDriverTest : public ::testing::Test {
 protected:
  // Runs the driver and returns the error it stopped with, if any.
  std::optional<RunError> run(const Text& tail) {
    return runErrorOf([&] {
      Volume volume;
      runDriver(volume, chooseRun(volume, tail), console, &handover);
    });
  }

  // The run stops with `number` at `location`, naming the file it was working on as the
  // program named it.
  void expectError(const Text& tail, ErrorNumber number, Location location, const Text& file) {
    const std::optional<RunError> error = run(tail);
    EXPECT_TRUE(isRunError(error, number, location)) << tail;
    if (error) {
      EXPECT_EQ(error->fileName, file) << tail;
    }
  }

  ScratchDirectory directory;
  Console console{10, 1};
  testing::RecordingHandover handover;
};

TEST_F(RunDriverTest, SingleFileIsFoundWithoutRegardToCaseAndCopiedInCapitals) {
  writeFile("notes.txt", "@0F@Hello@07@ world\r\nplain\r\n");
  EXPECT_FALSE(run("  notes.txt  ").has_value());
  EXPECT_EQ(readFile("@NOTES.TXT"), "Hello world\r\nplain\r\n");
  EXPECT_EQ(readFile("notes.txt"), "@0F@Hello@07@ world\r\nplain\r\n");
  EXPECT_EQ(screenText(console, 11, 42, 44), " 1 ");
  EXPECT_EQ(screenText(console, 12, 42, 44), " 1 ");
  EXPECT_EQ(screenText(console, 13, 42, 50), "NOTES.TXT");
  EXPECT_EQ(screenText(console, 14, 42, 44), " 2 ");
}

TEST_F(RunDriverTest, ListRunKeepsTheLetterCaseOfItsLines) {
  writeFile("a.txt", "A@1@\r\n");
  writeFile("B.TXT", "@@B\r\n");
  writeFile("files.lst", "a.txt\r\n  B.TXT  \r\n");
  EXPECT_FALSE(run("@files.lst").has_value());
  EXPECT_EQ(readFile("@A.TXT"), "A\r\n");
  EXPECT_EQ(readFile("@B.TXT"), "B\r\n");
  EXPECT_EQ(screenText(console, 11, 42, 44), " 2 ");
  EXPECT_EQ(screenText(console, 12, 42, 44), " 2 ");  // the last number equals the total
  EXPECT_EQ(screenText(console, 13, 42, 53), "B.TXT       ");
}

TEST_F(RunDriverTest, EmptyListConvertsNothingAndEndsNormally) {
  writeFile("EMPTY.LST", "");
  EXPECT_FALSE(run("@empty.lst").has_value());
  EXPECT_EQ(screenText(console, 11, 42, 44), " 0 ");
  EXPECT_EQ(screenText(console, 12, 42, 44), "   ");
}

TEST_F(RunDriverTest, EmptyListLineStopsAfterTheEarlierCopies) {
  writeFile("a.txt", "one\r\n");
  writeFile("b.txt", "two\r\n");
  writeFile("list", "a.txt\r\nb.txt\r\n   \r\nc.txt\r\n");
  const std::optional<RunError> error = run("@list");
  ASSERT_TRUE(isRunError(error, ErrorNumber::BadFileName, Location::OpenSource));
  EXPECT_EQ(error->fileName, "");
  EXPECT_EQ(error->detail, "line 3 of LIST is empty") << "the message says which line";
  EXPECT_EQ(readFile("@A.TXT"), "one\r\n");
  EXPECT_EQ(readFile("@B.TXT"), "two\r\n");
  EXPECT_EQ(screenText(console, 11, 42, 44), " 4 ");
  EXPECT_EQ(screenText(console, 12, 42, 44), " 3 ");
  EXPECT_EQ(screenText(console, 13, 42, 53), std::string(12, ' '));
}

// A list written with LF line ends is one long name, and a byte order mark starts its first
// one: the failure says why, whatever it is.
TEST_F(RunDriverTest, ListAsEditorsWriteItSaysWhatIsWrong) {
  const Text lfOnly = "the list's lines end in LF only, and decolor reads CR LF lines";
  const Text byteOrderMark =
      "the list begins with a UTF-8 byte order mark, read as part of the first name";
  struct Case {
    Text list;
    std::optional<Text> detail;
  };
  // The number is the host's (no such file on Linux, a bad name on Windows); the detail is the
  // same.
  const Case cases[] = {
      {"a.txt\nb.txt\n", lfOnly},
      {"a.txt\r\nb.txt\n", lfOnly},  // a last line ended by hand
      {"sub/a.txt\nb.txt\n", lfOnly},
      {"missing.txt\r\n", std::nullopt},  // a CR LF list says nothing more
      {"\xEF\xBB\xBF"
       "a.txt\r\n",
       byteOrderMark},
      {"a.txt\r\n\xEF\xBB\xBF"
       "b.txt\r\n",
       std::nullopt},  // a name of those bytes
  };
  writeFile("a.txt", "one\r\n");
  for (const Case& c : cases) {
    writeFile("files.lst", c.list);
    const std::optional<RunError> error = run("@files.lst");
    ASSERT_TRUE(error.has_value()) << c.list;
    EXPECT_EQ(error->detail, c.detail) << c.list;
  }
}

TEST_F(RunDriverTest, FailuresStopWithTheirNumberAndPlace) {
  writeFile("source.txt", "x\r\n");
  std::filesystem::create_directory("dir");
  struct Case {
    Text tail;
    ErrorNumber number;
    Location location;
    Text file;
  };
  const Case cases[] = {
      {"@missing.lst", ErrorNumber::FileNotFound, Location::CountOpenList, "MISSING.LST"},
      {"@", ErrorNumber::BadFileName, Location::CountOpenList, ""},
      {"missing.txt", ErrorNumber::FileNotFound, Location::OpenSource, "MISSING.TXT"},
      {"nodir\\x.txt", ErrorNumber::PathNotFound, Location::OpenSource, "NODIR\\X.TXT"},
      {"nodir/x.txt", ErrorNumber::PathNotFound, Location::OpenSource, "NODIR/X.TXT"},
      {"dir", ErrorNumber::AccessRefused, Location::OpenSource, "DIR"},
      // A path through a file names no directory.
      {"source.txt\\x", ErrorNumber::PathNotFound, Location::OpenSource, "SOURCE.TXT\\X"},
  };
  for (const Case& c : cases) expectError(c.tail, c.number, c.location, c.file);
}

TEST_F(RunDriverTest, MissingListFileStopsBeforeTheScreenIsCleared) {
  expectError("@nothing", ErrorNumber::FileNotFound, Location::CountOpenList, "NOTHING");
  EXPECT_FALSE(console.cleared());
  EXPECT_EQ(console.cursorRow(), 10);
}

TEST_F(RunDriverTest, UsersOwnListNamedLikeTheDirectoryListIsKept) {
  writeFile("a.txt", "@1@a\r\n");
  writeFile("zzzz.dat", "a.txt\r\n");
  EXPECT_FALSE(run(" @zzzz.dat ").has_value());
  EXPECT_EQ(readFile("@A.TXT"), "a\r\n");
  EXPECT_TRUE(fileExists("zzzz.dat"));
}

TEST_F(RunDriverTest, ListWhoseNameIsACopysNameIsNotEmptied) {
  // The list @A.TXT names A.TXT, whose copy would be the list itself while it is being read.
  writeFile("a.txt", "@1@a\r\n");
  writeFile("@A.TXT", "a.txt\r\n");
  expectError("@@a.txt", ErrorNumber::AccessRefused, Location::OpenCopy, "@A.TXT");
  EXPECT_EQ(readFile("@A.TXT"), "a.txt\r\n");
}

// A switch is a file's name as soon as a file has it; only then does the run convert it.
TEST_F(RunDriverTest, HelpSwitchesShowTheHelpUnlessAFileHasTheirName) {
  struct Case {
    Text tail;
    Text file;  // a file of the switch's name, or none
    Text copy;  // the copy the run makes of it
  };
  const Case cases[] = {
      {"--help", "", ""},
      {"-h", "", ""},
      {"-?", "", ""},
      {"/?", "", ""},
      {"-H", "", ""},
      {" --HeLp ", "", ""},
      {"--help", "--help", "@--HELP"},
      {"-h", "-h", "@-H"},
      {"--HELP", "--Help", "@--HELP"},  // found without regard to case, like any name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail + " with file '" + c.file + "'");
    ScratchDirectory scratch;
    Console screen{10, 1};
    if (!c.file.empty()) writeFile(c.file, "@0F@switch@07@\r\n");
    EXPECT_FALSE(runErrorOf([&] {
                   Volume volume;
                   runDriver(volume, chooseRun(volume, c.tail), screen, &handover);
                 }).has_value());
    if (c.file.empty()) {
      EXPECT_EQ(screenText(screen, 1, 1, 45), testing::kUsageRows[0]);
      EXPECT_TRUE(std::filesystem::is_empty(".")) << "a help run writes no file";
    } else {
      EXPECT_EQ(readFile(c.copy), "switch\r\n");
      EXPECT_EQ(screenText(screen, 13, 42, 41 + static_cast<int>(c.file.size())),
                normaliseArgument(c.tail));
    }
  }
}

TEST_F(RunDriverTest, DirectoryNamedLikeASwitchIsNoFile) {
  std::filesystem::create_directory("-h");
  EXPECT_FALSE(run("-h").has_value());
  EXPECT_EQ(screenText(console, 1, 1, 45), testing::kUsageRows[0]);
}

TEST_F(RunDriverTest, VersionSwitchWritesTheVersionUnlessAFileHasItsName) {
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(run(" --Version ").has_value());
  const std::string written = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(
      written,
      std::regex(R"(decolor \d+\.\d+\.\d+(\+git\d+\.g[0-9a-f]{7,})? \((Linux|Windows)\)\n)")))
      << written;
  EXPECT_NE(written.find(std::string(" ") + kBuildVersion + " "), std::string::npos) << written;
  EXPECT_FALSE(console.cleared()) << "no screen for the version";

  writeFile("--version", "@1@v\r\n");
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(run("--version").has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(readFile("@--VERSI"), "v\r\n");
}

}  // namespace
}  // namespace decolor
