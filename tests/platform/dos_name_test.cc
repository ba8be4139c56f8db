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

TEST(UpperCaseNameTest, UsesTheTableOnCp437NamesAndOnlyAToZOnUtf8Names) {
  struct Case {
    Text name;
    Text upper;
  } cases[] = {
      {"menu.bbs", "MENU.BBS"},
      {"\x82t\x84.txt", "\x90T\x8E.TXT"},                // é ä in CP437
      {"\xD1\x82.txt", "\xD1\x82.TXT"},                  // т, not ѐ (D1 90)
      {"\xE6\x96\x87.bbs", "\xE6\x96\x87.BBS"},          // 文
      {"\xC3\xA9\xC5\x82.txt", "\xC3\xA9\xC5\x82.TXT"},  // éł: UTF-8 as a whole
  };
  for (const Case& c : cases) EXPECT_EQ(upperCaseName(c.name), c.upper) << c.name;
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

TEST(SplitNamePartsTest, EitherSlashSeparatesAndEmptyPartsAreDropped) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(splitNameParts("MENU.BBS"), Parts{"MENU.BBS"});
  EXPECT_EQ(splitNameParts("/SUB//DIR\\\\MENU.BBS/"), (Parts{"SUB", "DIR", "MENU.BBS"}));
  EXPECT_EQ(splitNameParts("..\\A"), (Parts{"..", "A"}));
  EXPECT_EQ(splitNameParts(""), Parts{});
  EXPECT_EQ(splitNameParts("/\\/"), Parts{});
}

struct Resolution {
  std::vector<std::string> files;
  std::string name;
  std::string path;
  // The test's name: the name, the files there and the result, in ASCII with bytes above 127 as
  // hexadecimal, so each row has a name of its own.
  friend void PrintTo(const Resolution& resolution, std::ostream* out) {
    const auto ascii = [](const std::string& text) {
      std::string shown;
      for (const unsigned char byte : text) {
        static const char kDigits[] = "0123456789ABCDEF";
        if (byte < 0x80)
          shown += static_cast<char>(byte);
        else
          shown += std::string("<") + kDigits[byte >> 4] + kDigits[byte & 15] + ">";
      }
      return shown;
    };
    *out << ascii(resolution.name) << " among [";
    for (const std::string& file : resolution.files) *out << ' ' << ascii(file);
    *out << " ] is " << ascii(resolution.path);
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
  EXPECT_EQ(resolveDosName(GetParam().name, Reach::Anywhere, Location::OpenSource),
            GetParam().path);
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
        Resolution{{}, "nodir\\new.txt", "NODIR/NEW.TXT"}, Resolution{{}, "readme.", "README"},
        // One trailing dot goes, so "@." is the directory "@"; "." and ".." keep their meaning
        // in a path that is only read.
        Resolution{{"@/X.BBS"}, "@.\\x.bbs", "@/X.BBS"},
        Resolution{{"X.BBS"}, ".\\x.bbs", "./X.BBS"},
        Resolution{{"SUB/A", "X.BBS"}, "sub\\..\\x.bbs", "SUB/../X.BBS"}));

// The entries the rules must not reach are there, so a wrong resolution would find them.
TEST(ResolveDosNameErrorTest, NamesThatNameNothingOrLeadOutAreRefused) {
  testing::ScratchDirectory scratch;
  std::filesystem::create_directories("@../X");
  std::filesystem::create_directory("SUB");
  testing::writeFile("Z..", "x");
  testing::writeFile("Z", "x");
  testing::writeFile("X.BBS", "x");
  struct Case {
    std::string name;
    Reach reach;
    ErrorNumber number;
  } cases[] = {
      {"", Reach::Anywhere, ErrorNumber::BadFileName},
      {std::string("A\0B", 3), Reach::Anywhere, ErrorNumber::BadFileName},
      // A part ending in two dots or more names nothing: not "Z..", not "Z".
      {"z..", Reach::Anywhere, ErrorNumber::FileNotFound},
      {"x.bbs...", Reach::Anywhere, ErrorNumber::FileNotFound},
      {"@..\\x", Reach::Anywhere, ErrorNumber::PathNotFound},
      {"nodir\\z..", Reach::Anywhere, ErrorNumber::PathNotFound},
      // A file of the run's own lies inside the working directory.
      {"..\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"sub\\..\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"/tmp/x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { resolveDosName(c.name, c.reach, Location::OpenCopy); }),
                           c.number, Location::OpenCopy))
        << c.name;
  }
}

}  // namespace
}  // namespace decolor
