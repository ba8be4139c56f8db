/*
 * Works out which terminal row shows model row 1, from its arguments alone: placeStart chooses it
 * at the start, and refreshOrigin has followCursor move it after a clear or a new size.
 */
#include "terminal/terminal_window.h"

#include <algorithm>

namespace decolor {
namespace {

// Rows 1-24 of the model scroll; row 25 never does.
constexpr int kScrollRows = Console::kRows - 1;

}  // namespace

StartPlacement placeStart(TerminalSize size, ScreenPosition terminalCursor) {
  const int rows = std::max(size.rows, 1);
  const int cursorRow = std::clamp(terminalCursor.row, 1, rows);
  // The terminal row that shows model row 24.
  const int bottom = rows <= Console::kRows ? std::min(rows, kScrollRows)
                                            : std::clamp(cursorRow + 1, kScrollRows, rows);
  StartPlacement placement;
  // With 50 rows and the cursor on row 30, bottom is 31, the origin 8 and the model's cursor row
  // 23.
  placement.originRow = bottom - kScrollRows + 1;
  placement.cursor.row = cursorRow - placement.originRow + 1;
  placement.cursor.column = std::clamp(terminalCursor.column, 1, Console::kColumns);
  return placement;
}

int followCursor(int origin, int rows, int cursorRow, bool cleared) {
  if (cleared) {
    if (rows >= Console::kRows) return 1;
    // The return above keeps the lower bound at or below 1, as std::clamp requires; 10 rows allow
    // origins -14 to 1.
    origin = std::clamp(origin, rows - Console::kRows + 1, 1);
  }
  const int shownRow = origin + cursorRow - 1;
  if (shownRow < 1) return 2 - cursorRow;
  if (shownRow > rows) return rows - cursorRow + 1;
  return origin;
}

int refreshOrigin(int origin, int rows, const Console& console, bool resized) {
  if (!(console.cleared() || resized) || !console.cursorPlaced()) return origin;
  return followCursor(origin, rows, console.cursorRow(), console.cleared());
}

}  // namespace decolor
