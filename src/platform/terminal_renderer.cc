#include "platform/terminal_renderer.h"

#include <algorithm>

namespace decolor {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1), PC 6 brown (ANSI 3).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells between two changed ones that are sent again rather than skipped with a cursor
// move, which costs about as many bytes.
constexpr int kMaxGap = 4;

// Rows 1-24 of the model scroll; row 25 never does.
constexpr int kScrollRows = Console::kRows - 1;

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * Console::kColumns + (column - 1));
}

}  // namespace

StartPlacement placeStart(TerminalSize size, int cursorRow, int cursorColumn) {
  const int row = std::clamp(cursorRow, 1, std::max(size.rows, 1));
  StartPlacement placement;
  placement.originRow = std::max(1, row - (Console::kRows - 1));
  placement.cursorRow = row - placement.originRow + 1;
  placement.cursorColumn = std::clamp(cursorColumn, 1, Console::kColumns);
  return placement;
}

std::string selectGraphicRendition(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foregroundCode =
      foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  std::string out = "\x1b[0;" + std::to_string(foregroundCode) + ";" +
                    std::to_string(40 + kAnsiColour[background]);
  if ((attribute & 0x80) != 0) out += ";5";
  out += "m";
  return out;
}

TerminalRenderer::TerminalRenderer(TerminalSize size, int originRow, GlyphEncoding glyphs)
    : size_(size), originRow_(originRow), glyphs_(glyphs) {
  // Until the model writes a cell, the terminal keeps what it showed before the program.
  shown_.fill(Cell{});
}

std::string TerminalRenderer::begin() {
  cursorRow_.reset();
  attribute_.reset();
  return "\x1b[?25l";
}

std::string TerminalRenderer::refresh(const Console& console) {
  std::string out;
  if (console.cleared() && !sawClear_) {
    sawClear_ = true;
    originRow_ = 1;
    shown_.fill(std::nullopt);
  } else if (!sawClear_) {
    followScrolls(out, console.scrollCount() - scrollsShown_);
  }
  scrollsShown_ = console.scrollCount();
  const int lastRow = std::min(Console::kRows, size_.rows - originRow_ + 1);
  for (int row = 1; row <= lastRow; ++row) drawRow(out, console, row);
  return out;
}

std::string TerminalRenderer::release(const Console* console) {
  std::string out;
  if (console != nullptr) out = refresh(*console);
  out += handBack(console);
  attribute_.reset();
  cursorRow_.reset();
  return out;
}

std::string TerminalRenderer::handBack(const Console* console) const {
  std::string out = "\x1b[0m";
  if (console != nullptr && size_.rows > 0 && size_.columns > 0) {
    out += "\x1b[" + std::to_string(std::min(originRow_ + console->cursorRow() - 1, size_.rows)) +
           ";" + std::to_string(std::min(console->cursorColumn(), size_.columns)) + "H";
  }
  out += "\x1b[?25h";
  return out;
}

void TerminalRenderer::redrawAll() {
  shown_.fill(std::nullopt);
  cursorRow_.reset();
  attribute_.reset();
}

// Before the first clear the terminal's rows hold the user's text, which the model only knows as
// blanks; the terminal scrolls them itself, as a PC's screen would. The rows above the model move
// too, so the user's text stays in one piece, as when the terminal scrolls on its own; model row
// 25 stays. Line feeds at the bottom of a scrolling region are understood by every terminal.
void TerminalRenderer::followScrolls(std::string& out, std::uint64_t scrolls) {
  if (scrolls == 0) return;
  const int bottom = std::min(originRow_ + kScrollRows - 1, size_.rows);
  const int count =
      static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(bottom)));
  out += "\x1b[0m\x1b[1;" + std::to_string(bottom) + "r\x1b[" + std::to_string(bottom) + ";1H" +
         std::string(static_cast<std::size_t>(count), '\n') + "\x1b[r";
  attribute_.reset();
  cursorRow_.reset();
  // The shadow moves with the rows; the rows that came in blank are drawn in the model's colours.
  const int shownRows = bottom - originRow_ + 1;
  const auto rowStart = [this](int row) { return shown_.begin() + (row - 1) * Console::kColumns; };
  if (count < shownRows) std::copy(rowStart(count + 1), rowStart(shownRows + 1), rowStart(1));
  std::fill(rowStart(std::max(shownRows - count, 0) + 1), rowStart(shownRows + 1), std::nullopt);
}

bool TerminalRenderer::same(const Console& console, int row, int column) const {
  const auto& shown = shown_[cellIndex(row, column)];
  return shown.has_value() && *shown == console.cell(row, column);
}

void TerminalRenderer::moveTo(std::string& out, int terminalRow, int column) {
  if (cursorRow_ == terminalRow && cursorColumn_ == column) return;
  out += "\x1b[" + std::to_string(terminalRow) + ";" + std::to_string(column) + "H";
  cursorRow_ = terminalRow;
  cursorColumn_ = column;
}

void TerminalRenderer::drawCell(std::string& out, const Console& console, int row, int column) {
  const Cell& cell = console.cell(row, column);
  if (attribute_ != cell.attribute) {
    out += selectGraphicRendition(cell.attribute);
    attribute_ = cell.attribute;
  }
  appendGlyph(out, cell.character, glyphs_);
  shown_[cellIndex(row, column)] = cell;
  // In the last column the terminal's cursor waits to wrap; where it stands is its own affair.
  if (++cursorColumn_ > size_.columns) cursorRow_.reset();
}

void TerminalRenderer::drawRow(std::string& out, const Console& console, int row) {
  const int lastColumn = std::min(Console::kColumns, size_.columns);
  int column = 1;
  while (column <= lastColumn) {
    if (same(console, row, column)) {
      ++column;
      continue;
    }
    // A run ends where the next changed cell is more than kMaxGap unchanged cells away.
    int end = column;
    for (int next = column + 1; next <= lastColumn && next - end <= kMaxGap + 1; ++next) {
      if (!same(console, row, next)) end = next;
    }
    moveTo(out, originRow_ + row - 1, column);
    for (int c = column; c <= end; ++c) drawCell(out, console, row, c);
    column = end + 1;
  }
}

}  // namespace decolor
