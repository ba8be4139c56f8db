#include "platform/dos_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

TEST(HostNameBytesTest, KeepsUtf8AndConvertsCp437) {
  EXPECT_EQ(hostNameBytes("MENU.BBS"), "MENU.BBS");
  EXPECT_EQ(hostNameBytes("\xC3\xA9.TXT"), "\xC3\xA9.TXT");    // é already in UTF-8
  EXPECT_EQ(hostNameBytes("\x82.TXT"), "\xC3\xA9.TXT");        // é in CP437
  EXPECT_EQ(hostNameBytes("A\x90\xE1"), "A\xC3\x89\xC3\x9F");  // É ß
  EXPECT_EQ(hostNameBytes("\x01\x82"), "\x01\xC3\xA9");        // control bytes are not glyphs here
}

TEST(FoldHostNameTest, FoldsTheLettersDosUpperCases) {
  EXPECT_EQ(foldHostName("Menu.bbs"), "MENU.BBS");
  // ä ö ü é ñ å ç fold; other accented letters (à) do not.
  EXPECT_EQ(foldHostName("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA9\xC3\xB1\xC3\xA5\xC3\xA7"),
            "\xC3\x84\xC3\x96\xC3\x9C\xC3\x89\xC3\x91\xC3\x85\xC3\x87");
  EXPECT_EQ(foldHostName("\xC3\xA0"), "\xC3\xA0");
  EXPECT_EQ(foldHostName("a\xFF"
                         "b"),
            "A\xFF"
            "B");  // not UTF-8: only ASCII letters fold
}

struct Resolution {
  std::vector<std::string> files;
  std::string name;
  std::string path;
  friend void PrintTo(const Resolution& resolution, std::ostream* out) {
    *out << '"' << resolution.name << '"';
  }
};

class ResolveDosNameTest : public ::testing::TestWithParam<Resolution> {
 protected:
  testing::ScratchDirectory scratch_;
};

TEST_P(ResolveDosNameTest, FindsTheFileDosWouldOpen) {
  for (const std::string& file : GetParam().files) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(file).parent_path());
    testing::writeFile(file, "x");
  }
  EXPECT_EQ(resolveDosName(GetParam().name, Location::OpenSource), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResolveDosNameTest,
    ::testing::Values(
        Resolution{{"MENU.BBS"}, "menu.bbs", "MENU.BBS"},
        Resolution{{"Menu.Bbs"}, "menu.bbs", "Menu.Bbs"},
        Resolution{{"menu.bbs"}, "MENU.BBS", "menu.bbs"},
        Resolution{{"ABC", "Abc", "aBC"}, "abc", "ABC"},  // the exact name comes first
        Resolution{{"aBC", "Abc"}, "abc", "Abc"},         // of several, the lowest
        Resolution{{"README"}, "readme.", "README"},      // a trailing dot: no extension
        Resolution{{"Sub/Intro.bbs"}, "sub\\intro.bbs", "Sub/Intro.bbs"},
        Resolution{{"Sub/Intro.bbs"}, "SUB/INTRO.BBS", "Sub/Intro.bbs"},
        Resolution{{"sub/deeper/x.txt"}, "Sub\\\\Deeper\\X.txt", "sub/deeper/x.txt"},
        Resolution{{"\xC3\xA9.txt"}, "\x82.TXT", "\xC3\xA9.txt"},      // CP437 é finds é.txt
        Resolution{{"\xC3\x89.TXT"}, "\xC3\xA9.txt", "\xC3\x89.TXT"},  // UTF-8 é finds É.TXT
        Resolution{{"a-long-linux-file-name.text"},
                   "A-LONG-LINUX-FILE-NAME.TEXT",
                   "a-long-linux-file-name.text"},
        Resolution{{}, "new.txt", "NEW.TXT"},  // nothing there: the capitals
        Resolution{{}, "nodir\\new.txt", "NODIR/NEW.TXT"}, Resolution{{}, "readme.", "README"}));

TEST(ResolveDosNameErrorTest, EmptyOrNulNameIsBadFileName) {
  testing::ScratchDirectory scratch;
  EXPECT_TRUE(isRunError(runErrorOf([] { resolveDosName("", Location::OpenCopy); }),
                         ErrorNumber::BadFileName, Location::OpenCopy));
  EXPECT_TRUE(
      isRunError(runErrorOf([] { resolveDosName(std::string("A\0B", 3), Location::OpenSource); }),
                 ErrorNumber::BadFileName, Location::OpenSource));
}

}  // namespace
}  // namespace decolor
