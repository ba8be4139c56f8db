#include "terminal/terminal_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Notes what a window asks of its surface.
struct RecordingSurface : WindowSurface {
  void scrollUp(int bottom, int count) override { scrolls.push_back({bottom, count}); }
  void blank(int, int, int, std::uint8_t) override {}
  void draw(const Console&, int row, int terminalRow, int first, int last) override {
    draws.push_back({row, terminalRow, first, last});
  }
  std::vector<std::vector<int>> scrolls;
  std::vector<std::vector<int>> draws;
};

// Placed over the user's text, the window scrolls the terminal's rows down to the one that shows
// model row 24, never past the terminal, and draws again only the rows that came in.
TEST(TerminalWindow, APlacedWindowScrollsTheTerminalsRowsWithTheModel) {
  const struct {
    const char* name;
    TerminalSize size;
    int origin, lineBreaks;
    int bottom, count;  // of the terminal's rows that scroll
  } cases[] = {
      {"the PC's screen", {25, 80}, 1, 1, 24, 1},
      {"a taller terminal", {40, 80}, 13, 2, 36, 2},
      {"a short terminal", {10, 40}, -13, 1, 10, 1},
      {"more scrolls than rows", {25, 80}, 1, 30, 24, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console console(Console::kScrollRows, 1);
    console.writeUnchecked("shown before");
    TerminalWindow window(c.size, TerminalWindow::Start::Placed, 4);
    window.setOrigin(c.origin);
    RecordingSurface surface;
    window.refresh(console, surface);
    surface.draws.clear();
    for (int i = 0; i < c.lineBreaks; ++i) console.endLine();
    console.writeUnchecked("new");
    window.refresh(console, surface);
    EXPECT_EQ(surface.scrolls, (std::vector<std::vector<int>>{{c.bottom, c.count}}));
    // The text shown before moved up with the terminal's rows; only the rows of blanks that
    // came in are drawn, whole.
    std::vector<std::vector<int>> expected;
    for (int row = Console::kScrollRows - c.count + 1; row <= Console::kScrollRows; ++row) {
      if (c.origin + row - 1 >= 1) {
        expected.push_back({row, c.origin + row - 1, 1, std::min(c.size.columns, 80)});
      }
    }
    EXPECT_EQ(surface.draws, expected);
  }
}

}  // namespace
}  // namespace decolor
