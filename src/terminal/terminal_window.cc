#include "terminal/terminal_window.h"

#include <algorithm>

namespace decolor {

StartPlacement placeStart(TerminalSize size, ScreenPosition terminalCursor) {
  const int rows = std::max(size.rows, 1);
  const int cursorRow = std::clamp(terminalCursor.row, 1, rows);
  // The terminal row that shows model row 24.
  const int bottom = rows <= Console::kRows ? std::min(rows, Console::kScrollRows)
                                            : std::clamp(cursorRow + 1, Console::kScrollRows, rows);
  StartPlacement placement;
  placement.originRow = bottom - Console::kScrollRows + 1;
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

TerminalWindow::TerminalWindow(TerminalSize size, Start start, int maxGap)
    : size_(size), relative_(start == Start::RelativeToCursor), maxGap_(maxGap) {}

void TerminalWindow::resize(TerminalSize size) {
  size_ = size;
  if (relative_) return;
  redrawAll();
  layoutStale_ = true;
}

void TerminalWindow::redrawAll() {
  shown_.forgetAll();
  outsideStale_ = true;
}

void TerminalWindow::refresh(const Console& console, WindowSurface& surface) {
  if (console.clearCount() != clearsShown_) {
    // A clear takes the whole terminal: the model from its top row, everything else blank.
    clearsShown_ = console.clearCount();
    originRow_ = 1;
    relative_ = false;
    surface.windowCleared();
    redrawAll();
  } else if (!console.cleared()) {
    followScrolls(console, surface);
  }
  scrollsShown_ = console.scrollCount();
  // Drawn relative to the terminal's cursor, the model has no origin to move.
  if (!relative_) {
    const int origin = refreshOrigin(originRow_, size_.rows, console, layoutStale_);
    if (origin != originRow_) {
      originRow_ = origin;
      shown_.forgetAll();
    }
  }
  layoutStale_ = false;
  if (outsideStale_ && console.cleared()) clearOutside(console.clearAttribute(), surface);
  outsideStale_ = false;
  for (int row = 1; row <= Console::kRows; ++row) drawRow(console, row, surface);
}

int TerminalWindow::shownRow(int row) const {
  return relative_ ? row : std::clamp(originRow_ + row - 1, 1, size_.rows);
}

// Before the first clear the terminal's rows hold the user's text, which the model does not know;
// the terminal scrolls them itself, as a PC's screen would, so that the user's text stays in one
// piece. Model row 25 stays.
void TerminalWindow::followScrolls(const Console& console, WindowSurface& surface) {
  const std::uint64_t scrolls = console.scrollCount() - scrollsShown_;
  const int bottom = relative_ ? Console::kScrollRows
                               : std::min(originRow_ + Console::kScrollRows - 1, size_.rows);
  if (scrolls == 0 || bottom < 1) return;
  const int count =
      static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(bottom)));
  surface.scrollUp(bottom, count);
  // The shadow moves with the rows; the rows that came in are unknown, so they are drawn.
  shown_.shiftUp(bottom - originRow_ + 1, count);
}

// The cells beside and below the model: blanks in the clear's colours, as the model's own are.
void TerminalWindow::clearOutside(std::uint8_t attribute, WindowSurface& surface) {
  surface.eraseRows(size_.rows);
  for (int row = 1; row <= size_.rows; ++row) {
    const int modelRow = row - originRow_ + 1;
    const int first = modelRow >= 1 && modelRow <= Console::kRows ? Console::kColumns + 1 : 1;
    if (first <= size_.columns) surface.blank(row, first, size_.columns - first + 1, attribute);
  }
}

// A run ends at a cell the model has not written, which keeps the user's text.
void TerminalWindow::drawRow(const Console& console, int row, WindowSurface& surface) {
  const int terminalRow = originRow_ + row - 1;
  if (!relative_ && (terminalRow < 1 || terminalRow > size_.rows)) return;
  const int lastColumn = std::min(Console::kColumns, size_.columns);
  for (auto run = shown_.nextRun(console, row, 1, lastColumn, maxGap_); run;
       run = shown_.nextRun(console, row, run->last + 1, lastColumn, maxGap_)) {
    surface.draw(console, row, terminalRow, run->first, run->last);
    for (int column = run->first; column <= run->last; ++column) {
      shown_.noteShown(row, column, console.cell(row, column));
    }
  }
}

}  // namespace decolor
