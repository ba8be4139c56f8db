/*
 * Works out the origin, the terminal row that shows model row 1, and reads the terminal's answer
 * about its cursor. placeStart derives the origin from model row 24; refreshOrigin later lets
 * followCursor shift it to keep the model's cursor in view. On a terminal shorter than the model
 * it can be zero or negative, with the upper model rows out of sight.
 */
#include "platform/terminal_window.h"

#include <algorithm>
#include <charconv>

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
  // With 50 rows and the cursor on 30, bottom is 31, the origin 8 and the model's cursor row 23.
  StartPlacement placement;
  placement.originRow = bottom - kScrollRows + 1;
  placement.cursor.row = cursorRow - placement.originRow + 1;
  placement.cursor.column = std::clamp(terminalCursor.column, 1, Console::kColumns);
  return placement;
}

int followCursor(int origin, int rows, int cursorRow, bool cleared) {
  if (cleared) {
    if (rows >= Console::kRows) return 1;
    // Leaves no terminal row without a model row: with 10 rows the origin stays within -14 to 1.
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

std::optional<ScreenPosition> parseCursorReport(std::string_view answer) {
  const char* const end = answer.data() + answer.size();
  for (std::size_t start = answer.find("\x1b["); start != std::string_view::npos;
       start = answer.find("\x1b[", start + 1)) {
    ScreenPosition position;
    const char* const first = answer.data() + start + 2;
    // from_chars would accept a minus sign, so a digit is required first. In "\x1b[A\x1b[12;40R"
    // the 'A' fails here and the next match gives row 12, column 40.
    if (first == end || *first < '0' || *first > '9') continue;
    const auto [afterRow, rowError] = std::from_chars(first, end, position.row);
    if (rowError != std::errc() || afterRow == end || *afterRow != ';') continue;
    const char* const second = afterRow + 1;
    if (second == end || *second < '0' || *second > '9') continue;
    const auto [afterColumn, columnError] = std::from_chars(second, end, position.column);
    if (columnError != std::errc() || afterColumn == end || *afterColumn != 'R') continue;
    if (position.row < 1 || position.column < 1) continue;
    return position;
  }
  return std::nullopt;
}

}  // namespace decolor
