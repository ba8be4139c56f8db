#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/run_error.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::ScratchDirectory;
using testing::writeFile;

class NoHandover final : public TerminalHandover {
 public:
  void releaseTerminal() override {}
  void reclaimTerminal() override {}
};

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
    try {
      runDriver(tail, console, handover);
    } catch (const RunError& error) {
      return error;
    }
    return std::nullopt;
  }

  void expectError(const Text& tail, ErrorNumber number, Location location) {
    const std::optional<RunError> error = run(tail);
    ASSERT_TRUE(error.has_value()) << tail;
    EXPECT_EQ(error->errorNumber, number) << tail;
    EXPECT_EQ(error->location, location) << tail;
  }

  ScratchDirectory directory;
  Console console{10, 1};
  NoHandover handover;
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
  expectError("@list", ErrorNumber::BadFileName, Location::OpenSource);
  EXPECT_EQ(readFile("@A.TXT"), "one\r\n");
  EXPECT_EQ(readFile("@B.TXT"), "two\r\n");
  EXPECT_EQ(screenText(console, 11, 42, 44), " 4 ");
  EXPECT_EQ(screenText(console, 12, 42, 44), " 3 ");
  EXPECT_EQ(screenText(console, 13, 42, 53), std::string(12, ' '));
}

TEST_F(RunDriverTest, FailuresStopWithTheirNumberAndPlace) {
  writeFile("source.txt", "x\r\n");
  std::filesystem::create_directory("dir");
  struct Case {
    Text tail;
    ErrorNumber number;
    Location location;
  };
  const Case cases[] = {
      {"@missing.lst", ErrorNumber::FileNotFound, Location::CountOpenList},
      {"@", ErrorNumber::BadFileName, Location::CountOpenList},
      {"missing.txt", ErrorNumber::FileNotFound, Location::OpenSource},
      {"nodir\\x.txt", ErrorNumber::PathNotFound, Location::OpenSource},
      {"nodir/x.txt", ErrorNumber::PathNotFound, Location::OpenSource},
      {"dir", ErrorNumber::AccessRefused, Location::OpenSource},
      // A path through a file names no directory.
      {"source.txt\\x", ErrorNumber::PathNotFound, Location::OpenSource},
  };
  for (const Case& c : cases) expectError(c.tail, c.number, c.location);
}

TEST_F(RunDriverTest, MissingListFileStopsBeforeTheScreenIsCleared) {
  expectError("@nothing", ErrorNumber::FileNotFound, Location::CountOpenList);
  EXPECT_FALSE(console.cleared());
  EXPECT_EQ(console.cursorRow(), 10);
}

TEST_F(RunDriverTest, ReadOnlyCopyIsRefusedAndTheSourceStaysUntouched) {
  writeFile("menu.bbs", "@0F@Menu\r\n");
  writeFile("@MENU.BBS", "old copy");
  std::filesystem::permissions("@MENU.BBS",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  expectError("menu.bbs", ErrorNumber::AccessRefused, Location::OpenCopy);
  EXPECT_EQ(readFile("@MENU.BBS"), "old copy");
  EXPECT_EQ(readFile("menu.bbs"), "@0F@Menu\r\n");
}

TEST_F(RunDriverTest, SymbolicLinkInPlaceOfTheCopyIsRefused) {
  writeFile("menu.bbs", "@0F@Menu\r\n");
  writeFile("precious", "keep me");
  std::error_code unsupported;
  std::filesystem::create_symlink("precious", "@MENU.BBS", unsupported);
  // Windows grants links only to some users, and wine makes none.
  if (unsupported) GTEST_SKIP() << "no symbolic links here: " << unsupported.message();
  expectError("menu.bbs", ErrorNumber::AccessRefused, Location::OpenCopy);
  EXPECT_EQ(readFile("precious"), "keep me");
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
  expectError("@@a.txt", ErrorNumber::AccessRefused, Location::OpenCopy);
  EXPECT_EQ(readFile("@A.TXT"), "a.txt\r\n");
}

}  // namespace
}  // namespace decolor
