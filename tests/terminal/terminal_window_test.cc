#include "terminal/terminal_window.h"

#include <gtest/gtest.h>

#include <string>

namespace decolor {
namespace {

std::string sizeName(TerminalSize size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

TEST(TerminalWindow, BeforeTheFirstClearTheModelGoesOnBelowTheTerminalCursor) {
  const struct {
    TerminalSize size;
    ScreenPosition terminalCursor;
    int originRow;
    ScreenPosition modelCursor;
  } cases[] = {
      {{25, 80}, {1, 1}, 1, {1, 1}},
      {{25, 80}, {24, 1}, 1, {24, 1}},  // the PC's own screen: row 24 scrolls, row 25 stays
      {{25, 80}, {25, 1}, 1, {25, 1}},
      {{25, 80}, {99, 1}, 1, {25, 1}},  // an answer past the bottom
      {{24, 80}, {24, 1}, 1, {24, 1}},  // model row 24 is the last row
      {{23, 80}, {23, 1}, 0, {24, 1}},  // the prompt on the last row: the report scrolls it
      {{23, 80}, {5, 9}, 0, {6, 9}},
      {{10, 40}, {10, 1}, -13, {24, 1}},
      {{40, 100}, {3, 1}, 1, {3, 1}},  // a line break goes to row 4
      {{40, 100}, {23, 1}, 1, {23, 1}},
      {{40, 100}, {24, 1}, 2, {23, 1}},  // not the PC's row 24: the next row is free
      {{40, 100}, {30, 1}, 8, {23, 1}},  // a line break goes to row 31
      {{40, 100}, {39, 1}, 17, {23, 1}},
      {{40, 100}, {40, 1}, 17, {24, 1}},  // on the last row a line break scrolls the terminal
      {{50, 132}, {2, 120}, 1, {2, 80}},  // beyond the model's 80 columns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sizeName(c.size) + ", cursor " + std::to_string(c.terminalCursor.row) + "," +
                 std::to_string(c.terminalCursor.column));
    const StartPlacement got = placeStart(c.size, c.terminalCursor);
    EXPECT_EQ(got.originRow, c.originRow);
    EXPECT_EQ(got.cursor.row, c.modelCursor.row);
    EXPECT_EQ(got.cursor.column, c.modelCursor.column);
  }
}

TEST(TerminalWindow, TheWindowKeepsTheModelsCursorRowInView) {
  const struct {
    const char* name;
    int origin, rows, cursorRow;
    bool cleared;
    int expected;
  } cases[] = {
      {"all 25 rows fit", 1, 25, 25, true, 1},
      {"a taller terminal shows the model at its top", 8, 50, 1, true, 1},
      {"80x24, cursor on row 24", 1, 24, 24, true, 1},
      {"80x24, cursor on row 25", 1, 24, 25, true, 0},
      {"10 rows, cursor on row 10", 1, 10, 10, true, 1},
      {"10 rows, cursor on row 15", 1, 10, 15, true, -4},
      {"a cursor in view moves nothing", -4, 10, 12, true, -4},
      {"back to the top", -4, 10, 1, true, 1},
      {"one row up, as little as possible", -4, 10, 5, true, -3},
      {"never below the model's row 25", -20, 10, 20, true, -14},
      {"before a clear a cursor in view moves nothing", 8, 30, 23, false, 8},
      {"before a clear, shrunk under the cursor", 8, 20, 23, false, -2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(followCursor(c.origin, c.rows, c.cursorRow, c.cleared), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace decolor
