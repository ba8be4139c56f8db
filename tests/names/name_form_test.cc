/*
 * Runs tables of names through upperCaseName and screenName and compares the results byte for
 * byte. Both tables turn on whether the bytes form valid UTF-8; other bytes above 127 count as
 * CP437. The rows share no state, so their order is free.
 */
#include "names/name_form.h"

#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace decolor {
namespace {

// One function puts the argument in capitals and folds names for a case-blind look-up, so the
// bytes of a name are never read in another encoding than their own.
TEST(UpperCaseNameTest, EachPartTakesTheCapitalsOfItsOwnEncoding) {
  // One invalid byte changes how its whole part is read: in C3 A4 FF the A4 is CP437 ñ, so it
  // becomes A5, where valid UTF-8 C3 A4 would become C3 84. A slash or backslash starts a new
  // part.
  struct Case {
    const char* label;
    std::string name;
    std::string upper;
  } cases[] = {
      {"ASCII", "Menu.bbs", "MENU.BBS"},
      {"ASCII directories", "bbs/Menus\\main.bbs", "BBS/MENUS\\MAIN.BBS"},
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
  // EXPECT lets the later rows run after a failure, and the label tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(upperCaseName(c.name), c.upper) << c.label;
}

TEST(ScreenNameTest, Utf8NamesWithACp437FormAreShownInIt) {
  // Conversion is all or nothing: D1 82 has no CP437 form, so the C3 A9 after it stays UTF-8 too.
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

}  // namespace
}  // namespace decolor
