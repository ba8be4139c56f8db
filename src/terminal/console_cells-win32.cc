#include "terminal/console_cells-win32.h"

#include <algorithm>

#include "base/cp437.h"

namespace decolor {
namespace {

// Rows 1-24 of the model scroll; row 25 never does.
constexpr int kScrollRows = Console::kRows - 1;

// A span may hold any number of unchanged cells: a call costs more than writing them again.
constexpr int kAnyGap = Console::kColumns;

bool sameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

ConsoleCells::ConsoleCells(HANDLE output) : output_(output) { followWindow(); }

ScreenPosition ConsoleCells::startCursor() {
  place();
  return start_.cursor;
}

// Before the first clear the model lies where the console's cursor is, so that a report goes on
// below the user's text.
void ConsoleCells::place() {
  if (placed_) return;
  placed_ = true;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  ScreenPosition shown;
  if (GetConsoleScreenBufferInfo(output_, &screen)) {
    shown = {screen.dwCursorPosition.Y - window_.Top + 1,
             screen.dwCursorPosition.X - window_.Left + 1};
  }
  start_ = placeStart(size_, shown);
  originRow_ = start_.originRow;
}

void ConsoleCells::refresh(const Console& console) {
  if (broken_) return;
  followWindow();
  if (!console.cleared() && console.cursorPlaced()) place();
  if (console.clearCount() != clearsShown_) {
    // A clear takes the whole window: the model from its top row, everything else blank.
    clearsShown_ = console.clearCount();
    originRow_ = 1;
    redrawAll();
  } else if (!console.cleared()) {
    followScrolls(console.scrollCount() - scrollsShown_);
  }
  scrollsShown_ = console.scrollCount();
  const int origin = refreshOrigin(originRow_, size_.rows, console, layoutStale_);
  if (origin != originRow_) {
    originRow_ = origin;
    shown_.forgetAll();
  }
  layoutStale_ = false;
  if (outsideStale_ && console.cleared()) clearOutside(console.clearAttribute());
  outsideStale_ = false;
  for (int row = 1; row <= Console::kRows && !broken_; ++row) drawRow(console, row);
}

void ConsoleCells::handBack(const Console* console, bool endLine) {
  if (broken_ || console == nullptr || !console->cursorPlaced() || size_.rows <= 0 ||
      size_.columns <= 0) {
    return;
  }
  const auto shownRow = [this](int modelRow) {
    return std::clamp(originRow_ + modelRow - 1, 1, size_.rows);
  };
  if (!endLine) {
    SetConsoleCursorPosition(output_,
                             bufferPlace(shownRow(console->cursorRow()),
                                         std::min(console->cursorColumn(), size_.columns)));
    return;
  }
  // The prompt's line is the row below the lowest one the run showed anything on, never a row
  // of its text; the console itself breaks the line, so that at the bottom it scrolls as it does
  // for the shell. A run that showed nothing leaves the cursor where it is.
  const int lowest = console->lowestShownRow();
  if (lowest == 0) return;
  SetConsoleCursorPosition(output_, bufferPlace(shownRow(lowest), 1));
  DWORD written = 0;
  WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
}

void ConsoleCells::redrawAll() {
  shown_.forgetAll();
  outsideStale_ = true;
}

// A window moved in its buffer or made larger or smaller is laid out again and drawn afresh.
void ConsoleCells::followWindow() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(output_, &screen)) {
    broken_ = true;  // a console gone away
    return;
  }
  bufferColumns_ = screen.dwSize.X;
  fillAttribute_ = screen.wAttributes;
  if (sameWindow(screen.srWindow, window_)) return;
  window_ = screen.srWindow;
  size_ = {window_.Bottom - window_.Top + 1, window_.Right - window_.Left + 1};
  redrawAll();
  layoutStale_ = true;
}

// Before the first clear the window's rows hold the user's text, which the model does not know;
// the console scrolls them itself, as a PC's screen would, and the buffer's rows above go with
// them, so the user's text stays in one piece. Model row 25 stays.
void ConsoleCells::followScrolls(std::uint64_t scrolls) {
  const int bottom = std::min(originRow_ + kScrollRows - 1, size_.rows);
  if (scrolls == 0 || bottom < 1) return;
  const int count =
      static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(bottom)));
  const SHORT lastRow = static_cast<SHORT>(window_.Top + bottom - 1);
  const SHORT lastColumn = static_cast<SHORT>(bufferColumns_ - 1);
  if (count <= lastRow) {
    // The rows below the top `count` move up; those they leave are blanked in the console's
    // own colours.
    const SMALL_RECT region{0, 0, lastColumn, lastRow};
    const SMALL_RECT moved{0, static_cast<SHORT>(count), lastColumn, lastRow};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = fillAttribute_;
    ScrollConsoleScreenBufferW(output_, &moved, &region, COORD{0, 0}, &blank);
  } else {
    // Every row up to the last scrolled out.
    const DWORD cells = static_cast<DWORD>(bufferColumns_) * static_cast<DWORD>(lastRow + 1);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(output_, fillAttribute_, cells, COORD{0, 0}, &done);
  }
  // The shadow moves with the rows; the rows that came in are unknown, so they are written.
  shown_.shiftUp(bottom - originRow_ + 1, count);
}

// The cells beside and below the model: blanks in the clear's colours, as the model's own are.
void ConsoleCells::clearOutside(std::uint8_t attribute) {
  for (int row = 1; row <= size_.rows; ++row) {
    const int modelRow = row - originRow_ + 1;
    const int first = modelRow >= 1 && modelRow <= Console::kRows ? Console::kColumns + 1 : 1;
    if (first > size_.columns) continue;
    const DWORD length = static_cast<DWORD>(size_.columns - first + 1);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output_, L' ', length, bufferPlace(row, first), &done);
    FillConsoleOutputAttribute(output_, attribute, length, bufferPlace(row, first), &done);
  }
}

// Each span runs from a changed cell to the last changed one before a cell the model has not
// written (which keeps the user's text) or the row's end; unchanged cells inside it cost less
// written again than in a call of their own.
void ConsoleCells::drawRow(const Console& console, int row) {
  const int terminalRow = originRow_ + row - 1;
  if (terminalRow < 1 || terminalRow > size_.rows) return;
  const int lastColumn = std::min(Console::kColumns, size_.columns);
  for (auto run = shown_.nextRun(console, row, 1, lastColumn, kAnyGap); run;
       run = shown_.nextRun(console, row, run->last + 1, lastColumn, kAnyGap)) {
    writeSpan(console, row, run->first, run->last);
  }
}

// The console's attribute bits are the PC's; bit 7, the PC's blink, shows as a bright background.
void ConsoleCells::writeSpan(const Console& console, int row, int first, int last) {
  std::array<CHAR_INFO, Console::kColumns> span{};
  for (int column = first; column <= last; ++column) {
    const Cell cell = console.cell(row, column);
    CHAR_INFO& shown = span[static_cast<std::size_t>(column - first)];
    shown.Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.character));
    shown.Attributes = cell.attribute;
    shown_.noteShown(row, column, cell);
  }
  const COORD start = bufferPlace(originRow_ + row - 1, first);
  SMALL_RECT area{start.X, start.Y, static_cast<SHORT>(start.X + last - first), start.Y};
  if (!WriteConsoleOutputW(output_, span.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                           COORD{0, 0}, &area)) {
    broken_ = true;  // a console gone away: the run goes on without a screen
  }
}

COORD ConsoleCells::bufferPlace(int terminalRow, int column) const {
  return COORD{static_cast<SHORT>(window_.Left + column - 1),
               static_cast<SHORT>(window_.Top + terminalRow - 1)};
}

}  // namespace decolor
