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

// One function puts the argument in capitals and folds names for a case-blind look-up, so the
// bytes of a name are never read in another encoding than their own.
TEST(UpperCaseNameTest, EachPartTakesTheCapitalsOfItsOwnEncoding) {
  struct Case {
    const char* label;
    std::string name;
    std::string upper;
  } cases[] = {
      {"ASCII", "Menu.bbs", "MENU.BBS"},
      {"UTF-8: the seven letters", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA9\xC3\xB1\xC3\xA5\xC3\xA7",
       "\xC3\x84\xC3\x96\xC3\x9C\xC3\x89\xC3\x91\xC3\x85\xC3\x87"},
      {"UTF-8: other accented letters stay", "\xC3\xA0\xC3\xBF.txt", "\xC3\xA0\xC3\xBF.TXT"},
      {"UTF-8: \xD1\x82, not \xD1\x90 as the table would make it", "\xD1\x82.txt", "\xD1\x82.TXT"},
      {"UTF-8: \xC5\x82 is no CP437 letter", "\xC3\xA9\xC5\x82.txt", "\xC3\x89\xC5\x82.TXT"},
      {"UTF-8 of \xE2\x94\x9C\xE2\x8C\x90", "\xE2\x94\x9C\xE2\x8C\x90.txt",
       "\xE2\x94\x9C\xE2\x8C\x90.TXT"},
      {"CP437: the seven letters", "\x84\x94\x81\x82\xA4\x86\x87.txt",
       "\x8E\x99\x9A\x90\xA5\x8F\x80.TXT"},
      {"CP437: other accented letters stay", "\xA0\xE1", "\xA0\xE1"},
      {"Latin-1 \xC3\xA9 is CP437 theta, no letter", "caf\xE9.bbs", "CAF\xE9.BBS"},
      {"invalid UTF-8: a lead byte at the end", "men\xC3", "MEN\xC3"},
      {"invalid UTF-8 after a UTF-8 letter: CP437 as a whole", "\xC3\xA4\xFF.txt",
       "\xC3\xA5\xFF.TXT"},
      {"a CP437 directory and a UTF-8 file", "\x82/\xC3\xA4.txt", "\x90/\xC3\x84.TXT"},
      {"a UTF-8 directory and a CP437 file", "\xC3\xA4\\\x84.txt", "\xC3\x84\\\x8E.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(upperCaseName(c.name), c.upper) << c.label;
}

TEST(ScreenNameTest, Utf8NamesWithACp437FormAreShownInIt) {
  struct Case {
    const char* label;
    Text name;
    Text shown;
  } cases[] = {
      {"ASCII", "MENU.BBS", "MENU.BBS"},
      {"UTF-8 \xC3\x89", "\xC3\x89.TXT", "\x90.TXT"},
      {"UTF-8 \xE2\x94\x9C\xE2\x8C\x90", "\xE2\x94\x9C\xE2\x8C\x90.TXT", "\xC3\xA9.TXT"},
      {"UTF-8 without a CP437 form", "\xD1\x82\xC3\xA9.TXT", "\xD1\x82\xC3\xA9.TXT"},
      {"CP437", "\x82.TXT", "\x82.TXT"},
      {"Latin-1", "CAF\xE9.BBS", "CAF\xE9.BBS"},
  };
  for (const Case& c : cases) EXPECT_EQ(screenName(c.name), c.shown) << c.label;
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
  EXPECT_EQ(resolveDosName(GetParam().name, Reach::Anywhere), GetParam().path);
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
        // A name is looked up in its own bytes, its letters folded in its own encoding.
        Resolution{{"\xC3\x89.TXT"}, "\xC3\xA9.txt", "\xC3\x89.TXT"},      // UTF-8 é finds É.TXT
        Resolution{{"\xC3\xA9.txt", "\x82.txt"}, "\x90.TXT", "\x82.txt"},  // CP437 É finds é
        Resolution{{"\xC3\xA9.txt"}, "\x82.TXT", "\x82.TXT"},  // CP437 é is not UTF-8 é
        Resolution{{"CAF\xCE\x98.BBS", "caf\xE9.bbs"}, "CAF\xE9.BBS", "caf\xE9.bbs"},  // Latin-1
        Resolution{{"Men\xC3.Bbs"}, "men\xC3.bbs", "Men\xC3.Bbs"},  // invalid UTF-8
        // The CP437 bytes of ├⌐ are UTF-8 é; ├⌐ typed in UTF-8 is its own file.
        Resolution{
            {"\xC3\xA9.txt", "\xE2\x94\x9C\xE2\x8C\x90.TXT"}, "\xC3\xA9.TXT", "\xC3\xA9.txt"},
        Resolution{{"\xC3\xA9.txt", "\xE2\x94\x9C\xE2\x8C\x90.TXT"},
                   "\xE2\x94\x9C\xE2\x8C\x90.txt",
                   "\xE2\x94\x9C\xE2\x8C\x90.TXT"},
        Resolution{{"\x82/\xC3\xA4.txt"}, "\x90/\xC3\x84.TXT", "\x82/\xC3\xA4.txt"},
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
    EXPECT_TRUE(isRunError(runErrorOf([&] { resolveDosName(c.name, c.reach); }), c.number))
        << c.name;
  }
}

}  // namespace
}  // namespace decolor
