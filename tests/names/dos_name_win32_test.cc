// DOS names as Windows paths: the spelling only, since the file system matches case itself.

#include <gtest/gtest.h>

#include <string>

#include "names/dos_name-win32.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

// Windows names are Unicode: a name's bytes are decoded once, as UTF-8 when they are, else CP437.
TEST(DosNameWin32Test, HostNameBytesDecodeANameOnce) {
  EXPECT_EQ(hostNameBytes("MENU.BBS"), "MENU.BBS");
  EXPECT_EQ(hostNameBytes("\xC3\xA9.TXT"), "\xC3\xA9.TXT");    // é already in UTF-8
  EXPECT_EQ(hostNameBytes("\x82.TXT"), "\xC3\xA9.TXT");        // é in CP437
  EXPECT_EQ(hostNameBytes("A\x90\xE1"), "A\xC3\x89\xC3\x9F");  // É ß
  EXPECT_EQ(hostNameBytes("\x01\x82"), "\x01\xC3\xA9");        // control bytes are not glyphs here
}

TEST(DosNameWin32Test, NamesBecomeWindowsPathsInCapitals) {
  const struct {
    Text name;
    std::string path;
  } cases[] = {
      {"menu.bbs", "MENU.BBS"},
      {"readme.", "README"},
      {"@.", "@"},
      {"sub/intro.bbs", "SUB\\INTRO.BBS"},
      {"sub\\\\intro.bbs", "SUB\\INTRO.BBS"},
      {".\\sub\\..\\a.txt", ".\\SUB\\..\\A.TXT"},
      {"\\bbs\\menu.bbs", "\\BBS\\MENU.BBS"},
      {"\\\\server\\share\\menu.bbs", "\\\\SERVER\\SHARE\\MENU.BBS"},
      {"c:\\bbs\\menu.bbs", "C:\\BBS\\MENU.BBS"},
      {"\x82t\x82.txt", "\xC3\xA9T\xC3\xA9.TXT"},          // CP437 é as UTF-8, not put in capitals
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9T\xC3\xA9.TXT"},  // already UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveDosName(c.name, Reach::Anywhere), c.path) << c.name;
  }
}

TEST(DosNameWin32Test, NamesThatNameNothingOrLeaveTheWorkingDirectory) {
  testing::ScratchDirectory scratch;
  const struct {
    Text name;
    Reach reach;
    ErrorNumber number;
  } cases[] = {
      {"", Reach::Anywhere, ErrorNumber::BadFileName},
      {std::string("a\0b", 3), Reach::Anywhere, ErrorNumber::BadFileName},
      {"menu..", Reach::Anywhere, ErrorNumber::FileNotFound},
      {"missing\\menu..", Reach::Anywhere, ErrorNumber::PathNotFound},
      {"sub..\\menu.bbs", Reach::Anywhere, ErrorNumber::PathNotFound},
      {"..\\menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"sub\\..\\menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"\\menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"/menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"\\\\server\\share\\menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"c:menu.bbs", Reach::Inside, ErrorNumber::PathNotFound},
      {"menu.bbs:stream", Reach::Inside, ErrorNumber::PathNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { resolveDosName(c.name, c.reach); }), c.number))
        << c.name;
  }
  EXPECT_EQ(resolveDosName("sub\\menu.bbs", Reach::Inside), "SUB\\MENU.BBS");
}

}  // namespace
}  // namespace decolor
