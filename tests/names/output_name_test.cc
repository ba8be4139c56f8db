#include "names/output_name.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

TEST(MakeOutputNameTest, PutsAnAtSignInFrontWithinEightBytes) {
  struct Case {
    Text name;
    Text copy;
  } cases[] = {
      {"FILE.HLP", "@FILE.HLP"},
      {"MENU1.BBS", "@MENU1.BBS"},
      {"BULLETIN.BBS", "@BULLETI.BBS"},
      {"NEWSLTR.BBS", "@NEWSLTR.BBS"},
      {"A.B.C", "@A.B.C"},
      {".BBS", "@.BBS"},
      {"@FILE.HLP", "@@FILE.HLP"},
      {"README", "@README"},
      {"NEWSFILE", "@NEWSFIL"},
      {"README.", "@README."},
      {"SUB\\INTRO.BBS", "@SUB\\INT.BBS"},
      {"X.LONGEXTENSION", "@X.LONGEXTENSION"},
      {"@@@@@@@@.BBS", "@@@@@@@@.BBS"},  // the one name whose copy is itself
      {"", "@"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeOutputName(c.name), c.copy) << c.name;
  }
}

// The bytes of a UTF-8 name part are cut before the character the eighth byte would split, so the
// copy's name stays UTF-8; CP437 parts, which are no UTF-8, keep the plain byte cut.
TEST(MakeOutputNameTest, NeverCutsAUtf8CharacterInTwo) {
  struct Case {
    Text name;
    Text copy;
  } cases[] = {
      {"тест.txt", "@тес.txt"},          // 2-byte letters: "@" and three of them
      {"łódź.bbs", "@łódź.bbs"},         // exactly eight bytes stays whole
      {"文文文.bbs", "@文文.bbs"},       // 3-byte characters
      {"😀😀.txt", "@😀.txt"},              // a 4-byte character
      {"SUB\\тест.txt", "@SUB\\т.txt"},  // the directory part counts too
      {"тесттест", "@тес"},              // no dot
      {"\x82\x82\x82\x82\x82\x82\x82\x82.BBS", "@\x82\x82\x82\x82\x82\x82\x82.BBS"},  // CP437 é
      // Each part is UTF-8 or CP437 on its own: the part the cut falls in decides.
      {"\x82\\тест.txt", "@\x82\\те.txt"},
      {"тест\\\xFF.txt", "@тес.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeOutputName(c.name), c.copy) << c.name;
  }
}

}  // namespace
}  // namespace decolor
