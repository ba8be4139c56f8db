#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "base/run_error.h"
#include "comspec_guard.h"
#include "recording_handover.h"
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
    return runErrorOf([&] { runDriver(tail, console, &handover); });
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
  expectError("@list", ErrorNumber::BadFileName, Location::OpenSource, "");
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

// A screen that does something once, when the run first draws: after a directory run has
// counted its list and before it walks it.
class FirstDrawing final : public ConsoleDevice {
 public:
  explicit FirstDrawing(std::function<void()> act) : act_(std::move(act)) {}
  ScreenPosition startCursor() override { return {1, 1}; }
  void bell() override {}
  void discardKeys() override {}
  void changed() override {
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};

// What another process puts in the place of ZZZZ.DAT between the count and the walk is never
// walked: the run reads back only the list it wrote, and converts nothing that list did not name.
TEST_F(RunDriverTest, ADirectoryRunWalksOnlyTheListItWrote) {
  const testing::ComspecGuard comspec;
  writeFile("listing.src", "MENU     BBS        9 02-17-87  12:00p\r\n");
  writeFile("interp.sh", "#!/bin/sh\ncp listing.src ZZZZ.ZZZ\n");
  ASSERT_EQ(::chmod("interp.sh", 0755), 0);
  ::setenv("COMSPEC", (directory.path() + "/interp.sh").c_str(), 1);
  writeFile("menu.bbs", "@1@menu\r\n");
  writeFile("secret.bbs", "@1@secret\r\n");
  struct Case {
    const char* name;
    std::function<void()> replaceList;
  } cases[] = {
      {"a file renamed over it", [] { std::rename("other.dat", "ZZZZ.DAT"); }},
      {"a link renamed over it",
       [] {
         std::filesystem::create_symlink("other.dat", "LINK.DAT");
         std::rename("LINK.DAT", "ZZZZ.DAT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("other.dat", "SECRET.BBS\r\n");
    FirstDrawing screen(c.replaceList);
    console.attach(&screen);
    expectError("/D", ErrorNumber::AccessRefused, Location::WalkOpenList, "ZZZZ.DAT");
    console.attach(nullptr);
    EXPECT_FALSE(fileExists("@SECRET.BBS"));
    EXPECT_FALSE(fileExists("@MENU.BBS"));
    std::filesystem::remove("ZZZZ.DAT");
  }
}

}  // namespace
}  // namespace decolor
