/*
 * Pins ASCII-only capitals for both forms: one returns the result, the other rewrites its argument
 * and reports whether all bytes were below 80h.
 */
#include "names/upper_case.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

TEST(UpperCaseAsciiTest, OnlyTheLettersAToZBecomeCapitals) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // The range test uses the int, as a char may be negative from 128 up; 'a' (97) gives 65.
    const char expected = byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : c;
    EXPECT_EQ(upperCaseAscii(Text(1, c)), Text(1, expected)) << byte;
  }
  EXPECT_EQ(upperCaseAscii("sub\\menu\x82.bbs"), "SUB\\MENU\x82.BBS");  // é stays: not a-z
}

TEST(UpperCaseAsciiTest, CasingInPlaceTellsWhetherEveryByteIsAscii) {
  struct Case {
    Text text;
    Text upper;
    bool ascii;
  } cases[] = {
      {"", "", true},
      {"menu.bbs", "MENU.BBS", true},
      {"\x7F~z", "\x7F~Z", true},
      {"caf\x82.bbs", "CAF\x82.BBS", false},
      {"\xC3\xA4rger", "\xC3\xA4RGER", false},
  };
  for (Case& c : cases) {
    // The call rewrites c.text, so it must precede the comparison below.
    EXPECT_EQ(upperCaseAsciiInPlace(c.text), c.ascii) << c.upper;
    EXPECT_EQ(c.text, c.upper);
  }
}

}  // namespace
}  // namespace decolor
