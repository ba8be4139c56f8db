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
    : size_(size), originRow_(originRow), glyphs_(glyphs) {}

void TerminalRenderer::place(int originRow) { originRow_ = originRow; }

void TerminalRenderer::resize(TerminalSize size) {
  size_ = size;
  redrawAll();
  layoutStale_ = true;
}

std::string TerminalRenderer::begin() {
  cursorRow_.reset();
  attribute_.reset();
  return "\x1b[?25l";
}

std::string TerminalRenderer::refresh(const Console& console) {
  std::string out;
  if (console.clearCount() != clearsShown_) {
    takeClear(console);
  } else if (!console.cleared()) {
    followScrolls(out, console.scrollCount() - scrollsShown_);
  }
  scrollsShown_ = console.scrollCount();
  const int origin = refreshOrigin(originRow_, size_.rows, console, layoutStale_);
  if (origin != originRow_) {
    originRow_ = origin;
    shown_.fill(std::nullopt);
  }
  layoutStale_ = false;
  if (outsideStale_ && console.cleared()) clearOutside(out, console.clearAttribute());
  outsideStale_ = false;
  for (int row = 1; row <= Console::kRows; ++row) drawRow(out, console, row);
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

std::string TerminalRenderer::finish(const Console* console) { return release(console) + "\r\n"; }

std::string TerminalRenderer::handBack(const Console* console) const {
  std::string out = "\x1b[0m";
  if (console != nullptr && console->cursorPlaced() && size_.rows > 0 && size_.columns > 0) {
    const int row = std::clamp(originRow_ + console->cursorRow() - 1, 1, size_.rows);
    out += "\x1b[" + std::to_string(row) + ";" +
           std::to_string(std::min(console->cursorColumn(), size_.columns)) + "H";
  }
  out += "\x1b[?25h";
  return out;
}

void TerminalRenderer::redrawAll() {
  shown_.fill(std::nullopt);
  outsideStale_ = true;
  cursorRow_.reset();
  attribute_.reset();
}

// A clear takes the whole terminal: the model from its top row, everything else blank.
void TerminalRenderer::takeClear(const Console& console) {
  clearsShown_ = console.clearCount();
  originRow_ = 1;
  shown_.fill(std::nullopt);
  outsideStale_ = true;
}

// Before the first clear the terminal's rows hold the user's text, which the model does not know;
// the terminal scrolls them itself, as a PC's screen would. The rows above the model move too, so
// the user's text stays in one piece, as when the terminal scrolls on its own; model row 25 stays.
// Line feeds at the bottom of a scrolling region are understood by every terminal.
void TerminalRenderer::followScrolls(std::string& out, std::uint64_t scrolls) {
  const int bottom = std::min(originRow_ + kScrollRows - 1, size_.rows);
  if (scrolls == 0 || bottom < 1) return;
  const int count =
      static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(bottom)));
  out += "\x1b[0m\x1b[1;" + std::to_string(bottom) + "r\x1b[" + std::to_string(bottom) + ";1H" +
         std::string(static_cast<std::size_t>(count), '\n') + "\x1b[r";
  attribute_.reset();
  cursorRow_.reset();
  // The shadow moves with the rows; the rows that came in are unknown, so they are drawn.
  const int shownRows = bottom - originRow_ + 1;
  const auto rowStart = [this](int row) { return shown_.begin() + (row - 1) * Console::kColumns; };
  if (count < shownRows) std::copy(rowStart(count + 1), rowStart(shownRows + 1), rowStart(1));
  std::fill(rowStart(std::max(shownRows - count, 0) + 1), rowStart(shownRows + 1), std::nullopt);
}

// The cells beside and below the model: blanks in the clear's colours, as the model's own are.
void TerminalRenderer::clearOutside(std::string& out, std::uint8_t attribute) {
  for (int row = 1; row <= size_.rows; ++row) {
    const int modelRow = row - originRow_ + 1;
    const int first = modelRow >= 1 && modelRow <= Console::kRows ? Console::kColumns + 1 : 1;
    if (first > size_.columns) continue;
    moveTo(out, row, first);
    setAttribute(out, attribute);
    out.append(static_cast<std::size_t>(size_.columns - first + 1), ' ');
    // In the last column the terminal's cursor waits to wrap; where it stands is its own affair.
    cursorRow_.reset();
  }
}

bool TerminalRenderer::mustDraw(const Console& console, int row, int column) const {
  if (!console.written(row, column)) return false;
  const auto& shown = shown_[cellIndex(row, column)];
  return !shown.has_value() || *shown != console.cell(row, column);
}

void TerminalRenderer::moveTo(std::string& out, int terminalRow, int column) {
  if (cursorRow_ == terminalRow && cursorColumn_ == column) return;
  out += "\x1b[" + std::to_string(terminalRow) + ";" + std::to_string(column) + "H";
  cursorRow_ = terminalRow;
  cursorColumn_ = column;
}

void TerminalRenderer::setAttribute(std::string& out, std::uint8_t attribute) {
  if (attribute_ == attribute) return;
  out += selectGraphicRendition(attribute);
  attribute_ = attribute;
}

void TerminalRenderer::drawCell(std::string& out, const Console& console, int row, int column) {
  const Cell& cell = console.cell(row, column);
  setAttribute(out, cell.attribute);
  appendGlyph(out, cell.character, glyphs_);
  shown_[cellIndex(row, column)] = cell;
  if (++cursorColumn_ > size_.columns) cursorRow_.reset();
}

void TerminalRenderer::drawRow(std::string& out, const Console& console, int row) {
  const int terminalRow = originRow_ + row - 1;
  if (terminalRow < 1 || terminalRow > size_.rows) return;
  const int lastColumn = std::min(Console::kColumns, size_.columns);
  int column = 1;
  while (column <= lastColumn) {
    if (!mustDraw(console, row, column)) {
      ++column;
      continue;
    }
    // A run ends where the next cell to draw is more than kMaxGap cells away, or at a cell the
    // model has not written, which keeps the user's text.
    int end = column;
    for (int next = column + 1;
         next <= lastColumn && next - end <= kMaxGap + 1 && console.written(row, next); ++next) {
      if (mustDraw(console, row, next)) end = next;
    }
    moveTo(out, terminalRow, column);
    for (int c = column; c <= end; ++c) drawCell(out, console, row, c);
    column = end + 1;
  }
}

}  // namespace decolor
