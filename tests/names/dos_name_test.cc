#include "names/dos_name-posix.h"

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
  KeptListings kept_;
};

TEST_P(ResolveDosNameTest, FindsTheFileDosWouldOpen) {
  for (const std::string& file : GetParam().files) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(file).parent_path());
    testing::writeFile(file, "x");
  }
  EXPECT_EQ(resolveDosName(GetParam().name, Reach::Anywhere, kept_), GetParam().path);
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
      {"..", Reach::Inside, ErrorNumber::PathNotFound},
      {"..\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"sub\\..\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"\\x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"/tmp/x.bbs", Reach::Inside, ErrorNumber::PathNotFound},
  };
  KeptListings kept;
  for (const Case& c : cases) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { resolveDosName(c.name, c.reach, kept); }), c.number))
        << c.name;
  }
}

}  // namespace
}  // namespace decolor
