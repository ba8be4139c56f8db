/*
 * Checks the exact bytes of the terminal's escape sequences, with parameters filled in from left
 * to right, so CursorTo with 3 and 60 gives row 3, column 60.
 */
#include "terminal/terminal_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace decolor {
namespace {

// A code with fewer places ignores the surplus: DefaultColours given 5 and 6 still yields a bare
// reset.
TEST(TerminalCodes, ParametersGoInTheirPlacesInTurn) {
  const struct {
    TerminalCode code;
    int first, second;
    const char* bytes;
  } cases[] = {
      {TerminalCode::CursorTo, 3, 60, "\x1b[3;60H"},
      {TerminalCode::CursorTo, 1, 1, "\x1b[1;1H"},
      {TerminalCode::CursorUp, 12, 0, "\x1b[12A"},
      {TerminalCode::CursorRight, 79, 0, "\x1b[79C"},
      {TerminalCode::Colours, 93, 40, "\x1b[0;93;40m"},
      {TerminalCode::BlinkingColours, 30, 47, "\x1b[0;30;47;5m"},
      {TerminalCode::DefaultColours, 5, 6, "\x1b[0m"},
  };
  for (const auto& c : cases) {
    // Text already in the string shows that the code is appended and replaces nothing.
    std::string out = "before";
    appendTerminalCode(out, c.code, c.first, c.second);
    EXPECT_EQ(out, std::string("before") + c.bytes);
  }
  EXPECT_EQ(terminalCode(TerminalCode::HideCursor), "\x1b[?25l");
}

}  // namespace
}  // namespace decolor
