/*
 * Runs convertFile on real files in a scratch directory and judges it by the bytes left on disk.
 * The fixture's convert() drives a conversion that should succeed and records each line report
 * with the copy's size at that moment; convertFailure() drives one that should fail and hands back
 * the RunError. Both go through the same Volume. The tests cover the copy's content, the time of
 * the reports, the way names are matched, and the failures, where the files already there must
 * stay as they were.
 */
#include "convert/convert_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host_file.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

Text xs(std::size_t count) { return Text(count, 'x'); }

class ConvertFileTest : public ::testing::Test {
 protected:
  /// Converts `name`, keeping the line numbers reported and the copy's size at each report.
  void convert(const Text& name, const std::string& copy) {
    // A test may convert several files; without the clearing, reports of an earlier run would be
    // taken for this one's.
    reports_.clear();
    copySizes_.clear();
    convertFile(volume_, name, [&](Count line) {
      reports_.push_back(line.value());
      // file_size throws when the file does not exist, so the copy must already have been created
      // when the first line is reported.
      copySizes_.push_back(std::filesystem::file_size(testing::hostPath(copy)));
    });
  }

  // Gives an empty optional when the conversion succeeds. Its callback does nothing, so reports_
  // and copySizes_ keep what the last convert() left.
  std::optional<RunError> convertFailure(const Text& name) {
    return runErrorOf([&] { convertFile(volume_, name, [](Count) {}); });
  }

  // Declared ahead of volume_, so it is set up before the volume and taken down after it.
  testing::ScratchDirectory scratch_;
  Volume volume_;
  // Grows in step with copySizes_: entries at the same index come from the same report.
  std::vector<std::int64_t> reports_;
  std::vector<std::uintmax_t> copySizes_;
};

// A lone @ drops the rest of its line: "A@B" gives "A". "span across the cut" shows that codes are
// looked for after the line is cut at 255 bytes: the first piece is 254 x and "@", which loses its
// @, and the second is "12@Z", which gives "12" and not a removed code. The "Ctrl-Z" literal is
// split because C is a hex digit and would join the \x1A escape; "bytes kept" passes its length
// because it starts with a NUL.
TEST_F(ConvertFileTest, CopiesAreByteExact) {
  struct Case {
    const char* what;
    std::string source;
    std::string copy;
  } cases[] = {
      {"empty", "", ""},
      {"codes", "AB@0F@CD\r\n@0F@\r\nplain\r\n", "ABCD\r\n\r\nplain\r\n"},
      {"line ends", "A\rB\r\n\nC\r\n\r\nD\nE", "A\r\nB\r\nC\r\n\r\nD\nE\r\n"},
      {"CR after LF", "A\n\rB@1@\r", "A\n\rB\r\n"},
      {"Ctrl-Z",
       "A\r\nB@\x1A"
       "C\r\n",
       "A\r\nB\r\n"},
      {"lone @", "A@B\r\n@\r\nx@@y\r\n", "A\r\n\r\nxy\r\n"},
      {"bytes kept", std::string("\0\t\x80\xFF@07@\xB0\r\n", 11),
       std::string("\0\t\x80\xFF\xB0\r\n", 7)},
      {"254 and 255 bytes", xs(254) + "\r\n" + xs(255) + "\r\n",
       xs(254) + "\r\n" + xs(255) + "\r\n"},
      {"510 bytes", xs(510) + "\r\n", xs(255) + "\r\n" + xs(255) + "\r\n"},
      {"span across the cut", xs(254) + "@1" + "2@Z\r\n", xs(254) + "\r\n" + "12\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeFile("DISPLAY.BBS", c.source);
    // Put back for each case. At 29 bytes it is longer than most of the copies, so a copy written
    // over it without emptying it first would show the old tail; the "empty" case must leave no
    // bytes at all.
    testing::writeFile("@DISPLAY.BBS", "an older copy, to be replaced");
    convert("DISPLAY.BBS", "@DISPLAY.BBS");
    EXPECT_EQ(testing::readFile("@DISPLAY.BBS"), c.copy);
    EXPECT_EQ(testing::readFile("DISPLAY.BBS"), c.source);
  }
}

// "one" and CR LF make 5 bytes, and "two" makes 5 more once its code is gone, hence 0, 5 and 10.
// The empty third line is reported too.
TEST_F(ConvertFileTest, ReportsEachLineBeforeItIsWritten) {
  testing::writeFile("MENU.BBS", "one\r\n@0F@two\r\n\r\n");
  convert("MENU.BBS", "@MENU.BBS");
  EXPECT_EQ(reports_, (std::vector<std::int64_t>{1, 2, 3}));
  // At each report the copy holds exactly the lines before it: nothing is held back either.
  EXPECT_EQ(copySizes_, (std::vector<std::uintmax_t>{0, 5, 10}));
}

TEST_F(ConvertFileTest, NamesFollowDosRules) {
  // The @ goes in front of the whole name, path included, so the copy of sub\intro.bbs lands in
  // @SUB, which must exist beforehand.
  std::filesystem::create_directory("@SUB");
  std::filesystem::create_directory("sub");
  testing::writeFile("Menu.Bbs", "A@1@\r\n");
  testing::writeFile("@menu.bbs", "older copy");
  testing::writeFile("README", "R\r\n");
  testing::writeFile("sub/Intro.bbs", "I\r\n");
  testing::writeFile("\xC3\xA9.txt", "E\r\n");  // é.txt, as a UTF-8 system names it

  convert("menu.bbs", "@menu.bbs");
  EXPECT_EQ(testing::readFile("@menu.bbs"), "A\r\n");  // the existing copy, found without case
  // A dot at the end stands for "no extension", so the name finds README and the copy carries no
  // dot on the host.
  convert("readme.", "@README");
  EXPECT_EQ(testing::readFile("@README"), "R\r\n");
  // The eight bytes include the path: "@SUB\INT" is already eight, so INTRO loses its last two
  // letters.
  convert("sub\\intro.bbs", "@SUB/INT.BBS");
  EXPECT_EQ(testing::readFile("@SUB/INT.BBS"), "I\r\n");
  convert("\xC3\x89.TXT", "@\xC3\x89.TXT");  // É finds é
  EXPECT_EQ(testing::readFile("@\xC3\x89.TXT"), "E\r\n");
}

TEST_F(ConvertFileTest, OpeningFailuresLeaveEveryFileAlone) {
  std::filesystem::create_directory("DIR");
  // ONLY and its file exist, so the source opens and the failure comes from the copy, whose
  // directory is @ONLY.
  std::filesystem::create_directory("ONLY");
  testing::writeFile("ONLY/A.BBS", "A\r\n");
  testing::writeFile("@MISSING.BBS", "not to be touched");
  // Each failure names the file it met: the source as the conversion named it, the copy as it
  // is created, in capitals.
  struct Case {
    Text name;
    ErrorNumber number;
    Location location;
    Text file;
  } cases[] = {
      {"", ErrorNumber::BadFileName, Location::OpenSource, ""},
      {"missing.bbs", ErrorNumber::FileNotFound, Location::OpenSource, "missing.bbs"},
      {"nodir\\a.bbs", ErrorNumber::PathNotFound, Location::OpenSource, "nodir\\a.bbs"},
      {"dir", ErrorNumber::AccessRefused, Location::OpenSource, "dir"},
      // @ONLY does not exist
      {"only\\a.bbs", ErrorNumber::PathNotFound, Location::OpenCopy, "@ONLY\\A.BBS"},
  };
  for (const Case& c : cases) {
    const std::optional<RunError> error = convertFailure(c.name);
    EXPECT_TRUE(isRunError(error, c.number, c.location)) << c.name;
    // EXPECT_TRUE lets the test go on after a failure, so the optional has to be checked before it
    // is read.
    if (error) {
      EXPECT_EQ(error->fileName, c.file) << c.name;
    }
  }
  // The source is opened before the copy, so a missing source must leave an earlier copy with its
  // old content.
  EXPECT_EQ(testing::readFile("@MISSING.BBS"), "not to be touched");
  EXPECT_FALSE(std::filesystem::exists("@DIR"));
}

TEST_F(ConvertFileTest, CopiesThatMustNotBeWrittenAreRefused) {
  // Holds a code on purpose: converted, it would become "S" and CR LF, so a source overwritten
  // through its copy's name would differ from this text in the last loop.
  const std::string source = "S@1@\r\n";
  testing::writeFile("LOCKED.BBS", source);
  testing::writeFile("@LOCKED.BBS", "read-only copy");
  std::filesystem::permissions("@LOCKED.BBS",
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  testing::writeFile("SAME.BBS", source);
  // Both names now lead to one file; emptying the copy for writing would empty the source.
  std::filesystem::create_hard_link("SAME.BBS", "@SAME.BBS");
  testing::writeFile("@@@@@@@@.BBS", source);  // its copy's name is its own
  std::vector<Text> refused = {"locked.bbs", "same.bbs", "@@@@@@@@.bbs"};
  // A link where the copy would go, where the host lets a test make one (wine makes none).
  testing::writeFile("LINKED.BBS", source);
  testing::writeFile("PRECIOUS", "elsewhere");
  std::error_code noLinks;
  // The overload with an error code does not throw, so a host without links skips just this name
  // and still runs the others.
  std::filesystem::create_symlink("PRECIOUS", "@LINKED.BBS", noLinks);
  if (!noLinks) refused.push_back("linked.bbs");

  for (const Text& name : refused) {
    EXPECT_TRUE(isRunError(convertFailure(name), ErrorNumber::AccessRefused, Location::OpenCopy))
        << name;
  }
  EXPECT_EQ(testing::readFile("@LOCKED.BBS"), "read-only copy");
  EXPECT_EQ(testing::readFile("PRECIOUS"), "elsewhere");
  // The refusal must leave the link itself in place, not only the file it points to.
  EXPECT_TRUE(noLinks || std::filesystem::is_symlink("@LINKED.BBS"));
  for (const char* name : {"LOCKED.BBS", "LINKED.BBS", "SAME.BBS", "@@@@@@@@.BBS"}) {
    EXPECT_EQ(testing::readFile(name), source) << name;
  }
}

}  // namespace
}  // namespace decolor
