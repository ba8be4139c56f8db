#pragma once

#include "screen/console.h"

namespace decolor {

/// The size of a terminal in character cells.
struct TerminalSize {
  int rows = Console::kRows;
  int columns = Console::kColumns;
};

// The terminal is a window onto the 80x25 model: model row r is terminal row origin + r - 1 and
// model column c is terminal column c; what falls outside the terminal is not shown. Before the
// first clear the model lies where the terminal's cursor is, so output goes on below the user's
// text: drawn relative to that cursor (kRelativeStart) where the terminal cannot say where it is
// without being asked, or placed (placeStart) where the host knows; from the first clear on it
// starts at the top, and a terminal of fewer than 25 rows shows the rows around the model's
// cursor (followCursor).

/// Where the model's cursor starts on a terminal it is drawn on relative to the terminal's cursor:
/// the row above the last that scrolls, so that the line break before a report moves down a row
/// (the terminal scrolls by itself at its last row) and leaves the user's text beside it alone.
constexpr ScreenPosition kRelativeStart{Console::kRows - 2, 1};

/// Where the model lies on a terminal it has not cleared yet, and where its cursor starts.
struct StartPlacement {
  int originRow = 1;      ///< the terminal row of model row 1; 0 or less: above the terminal
  ScreenPosition cursor;  ///< the model's start cursor, at the terminal's cursor
};

/// Places the model so that the terminal's cursor is the model's cursor and model row 24, the
/// last that scrolls, is the row under the cursor, though not above terminal row 24 nor below the
/// last row: a line break goes to the next row, or scrolls the terminal at its bottom, as on the
/// terminal itself. On a terminal of exactly 25 rows the model is the terminal, as on the PC.
StartPlacement placeStart(TerminalSize size, ScreenPosition terminalCursor);

/// The origin that keeps the model's cursor row on a terminal of `rows`, moved from `origin` as
/// little as possible. Once `cleared`, the model also keeps to the terminal's top: origin 1 when
/// all 25 rows fit, otherwise a window of the terminal's rows that never leaves the model.
int followCursor(int origin, int rows, int cursorRow, bool cleared);

/// The origin at a refresh: moved by followCursor once cleared; before the first clear the model
/// stays where it was placed, over the user's text, unless a new size (`resized`) would leave its
/// cursor out of view. Unmoved while the model's cursor waits to be placed.
int refreshOrigin(int origin, int rows, const Console& console, bool resized);

}  // namespace decolor
