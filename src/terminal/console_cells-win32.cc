#include "terminal/console_cells-win32.h"

#include <algorithm>

#include "base/cp437.h"

namespace decolor {
namespace {

// A span may hold any number of unchanged cells: a call costs more than writing them again.
constexpr int kAnyGap = Console::kColumns;

bool sameWindow(const SMALL_RECT& a, const SMALL_RECT& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

ConsoleCells::ConsoleCells(HANDLE output)
    : output_(output), window_(TerminalSize{}, TerminalWindow::Start::Placed, kAnyGap) {
  followWindow();
}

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
    shown = {screen.dwCursorPosition.Y - visible_.Top + 1,
             screen.dwCursorPosition.X - visible_.Left + 1};
  }
  start_ = placeStart(window_.size(), shown);
  window_.setOrigin(start_.originRow);
}

void ConsoleCells::refresh(const Console& console) {
  if (broken_) return;
  followWindow();
  if (!console.cleared() && console.cursorPlaced()) place();
  window_.refresh(console, *this);
}

void ConsoleCells::handBack(const Console* console, bool endLine) {
  const TerminalSize size = window_.size();
  if (broken_ || console == nullptr || !console->cursorPlaced() || size.rows <= 0 ||
      size.columns <= 0) {
    return;
  }
  if (!endLine) {
    SetConsoleCursorPosition(output_, bufferPlace(window_.shownRow(console->cursorRow()),
                                                  std::min(console->cursorColumn(), size.columns)));
    return;
  }
  // The prompt's line is the row below the lowest one the run showed anything on, never a row
  // of its text; the console itself breaks the line, so that at the bottom it scrolls as it does
  // for the shell. A run that showed nothing leaves the cursor where it is.
  const int lowest = console->lowestShownRow();
  if (lowest == 0) return;
  SetConsoleCursorPosition(output_, bufferPlace(window_.shownRow(lowest), 1));
  DWORD written = 0;
  WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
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
  if (sameWindow(screen.srWindow, visible_)) return;
  visible_ = screen.srWindow;
  window_.resize({visible_.Bottom - visible_.Top + 1, visible_.Right - visible_.Left + 1});
}

// The buffer's rows above the window go up with the window's, so that the user's text stays in
// one piece.
void ConsoleCells::scrollUp(int bottom, int count) {
  const SHORT lastRow = static_cast<SHORT>(visible_.Top + bottom - 1);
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
}

void ConsoleCells::blank(int row, int column, int count, std::uint8_t attribute) {
  const DWORD length = static_cast<DWORD>(count);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', length, bufferPlace(row, column), &done);
  FillConsoleOutputAttribute(output_, attribute, length, bufferPlace(row, column), &done);
}

// The console's attribute bits are the PC's; bit 7, the PC's blink, shows as a bright background.
void ConsoleCells::draw(const Console& console, int row, int terminalRow, int first, int last) {
  if (broken_) return;
  std::array<CHAR_INFO, Console::kColumns> span{};
  for (int column = first; column <= last; ++column) {
    const Cell cell = console.cell(row, column);
    CHAR_INFO& shown = span[static_cast<std::size_t>(column - first)];
    shown.Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.character));
    shown.Attributes = cell.attribute;
  }
  const COORD start = bufferPlace(terminalRow, first);
  SMALL_RECT area{start.X, start.Y, static_cast<SHORT>(start.X + last - first), start.Y};
  if (!WriteConsoleOutputW(output_, span.data(), COORD{static_cast<SHORT>(last - first + 1), 1},
                           COORD{0, 0}, &area)) {
    broken_ = true;  // a console gone away: the run goes on without a screen
  }
}

COORD ConsoleCells::bufferPlace(int terminalRow, int column) const {
  return COORD{static_cast<SHORT>(visible_.Left + column - 1),
               static_cast<SHORT>(visible_.Top + terminalRow - 1)};
}

}  // namespace decolor
