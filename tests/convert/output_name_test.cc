/*
 * Checks makeOutputName on names alone, without touching the disk, against a table of expected
 * copy names.
 */
#include "convert/output_name.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

// The @ and the part before the extension share eight bytes, path included; the extension is kept
// whole. BULLETIN with its @ would be nine, so the N goes, while NEWSLTR just fits.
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

}  // namespace
}  // namespace decolor
