#include "terminal/terminal_renderer.h"

#include <algorithm>

#include "terminal/terminal_codes.h"

namespace decolor {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1), PC 6 brown (ANSI 3).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells between two changed ones that are sent again rather than skipped with a cursor
// move, which costs about as many bytes.
constexpr int kMaxGap = 4;

// Rows 1-24 of the model scroll; row 25 never does.
constexpr int kScrollRows = Console::kRows - 1;

}  // namespace

std::string selectGraphicRendition(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const int foregroundCode =
      foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  const bool blink = (attribute & 0x80) != 0;
  std::string out;
  appendTerminalCode(out, blink ? TerminalCode::BlinkingColours : TerminalCode::Colours,
                     foregroundCode, 40 + kAnsiColour[background]);
  return out;
}

TerminalRenderer::TerminalRenderer(TerminalSize size, GlyphEncoding glyphs)
    : size_(size),
      originRow_(1),
      relative_(true),
      glyphs_(glyphs),
      cursorRow_(kRelativeStart.row) {}

// Drawn relative to the cursor, the model needs no new layout: what was drawn stays drawn.
void TerminalRenderer::resize(TerminalSize size) {
  size_ = size;
  if (relative_) {
    forgetCursor();
    return;
  }
  redrawAll();
  layoutStale_ = true;
}

std::string TerminalRenderer::begin() {
  forgetCursor();
  attribute_.reset();
  return std::string(terminalCode(TerminalCode::HideCursor));
}

std::string TerminalRenderer::refresh(const Console& console) {
  std::string out;
  if (console.clearCount() != clearsShown_) {
    takeClear(console);
  } else if (!console.cleared()) {
    followScrolls(out, console.scrollCount() - scrollsShown_);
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
  if (outsideStale_ && console.cleared()) clearOutside(out, console.clearAttribute());
  outsideStale_ = false;
  for (int row = 1; row <= Console::kRows; ++row) drawRow(out, console, row);
  return out;
}

std::string TerminalRenderer::handOver(const Console* console) {
  std::string out;
  if (console != nullptr) out = refresh(*console);
  out += handOverBytes(console, HandOverCursor::ModelCursor);
  if (console != nullptr && console->cursorPlaced()) {
    cursorRow_ = console->cursorRow();
    cursorColumn_ = console->cursorColumn();
  }
  if (!relative_) cursorRow_.reset();
  attribute_.reset();
  return out;
}

std::string TerminalRenderer::finish(const Console* console) {
  std::string out;
  if (console != nullptr) out = refresh(*console);
  out += handOverBytes(console, HandOverCursor::PromptLine);
  cursorRow_.reset();
  cursorColumn_.reset();
  attribute_.reset();
  return out;
}

std::string TerminalRenderer::handOverBytes(const Console* console, HandOverCursor where) const {
  std::string out(terminalCode(TerminalCode::DefaultColours));
  if (console != nullptr && console->cursorPlaced() && size_.rows > 0 && size_.columns > 0) {
    const auto rowOf = [this](int modelRow) {
      return relative_ ? modelRow : std::clamp(originRow_ + modelRow - 1, 1, size_.rows);
    };
    if (where == HandOverCursor::ModelCursor) {
      out +=
          moveBytes(rowOf(console->cursorRow()), std::min(console->cursorColumn(), size_.columns));
    } else if (const int lowest = console->lowestShownRow(); lowest > 0) {
      // A line break from the lowest row: the terminal scrolls by itself when it is the last.
      out += moveBytes(rowOf(lowest), 1);
      out += terminalCode(TerminalCode::LineFeed);
      // Once cleared, the row is the run's and holds none of its text: in the terminal's own
      // colours the prompt does not stand on the screen's black on a light terminal. Before,
      // it is the user's.
      if (!relative_) out += terminalCode(TerminalCode::EraseToLineEnd);
    }
  }
  out += terminalCode(TerminalCode::ShowCursor);
  return out;
}

void TerminalRenderer::resumed(const Console* console) {
  attribute_.reset();
  if (!relative_) {
    redrawAll();
    return;
  }
  // The shell's own lines went below the prompt's line; what was drawn stays above it.
  const int lowest = console != nullptr && console->cursorPlaced() ? console->lowestShownRow() : 0;
  if (lowest > 0) {
    cursorRow_ = lowest + 1;
    cursorColumn_ = 1;
  } else {
    forgetCursor();
  }
}

void TerminalRenderer::redrawAll() {
  shown_.forgetAll();
  outsideStale_ = true;
  forgetCursor();
  attribute_.reset();
}

// A clear takes the whole terminal: the model from its top row, everything else blank.
void TerminalRenderer::takeClear(const Console& console) {
  clearsShown_ = console.clearCount();
  originRow_ = 1;
  relative_ = false;
  forgetCursor();
  shown_.forgetAll();
  outsideStale_ = true;
}

// Before the first clear the terminal's rows hold the user's text, which the model does not know;
// the terminal scrolls them itself, as a PC's screen would: a line feed from the model's row 24
// moves the cursor down, or scrolls the whole terminal at its last row.
void TerminalRenderer::followScrolls(std::string& out, std::uint64_t scrolls) {
  if (scrolls == 0) return;
  const int count =
      static_cast<int>(std::min<std::uint64_t>(scrolls, static_cast<std::uint64_t>(kScrollRows)));
  out += terminalCode(TerminalCode::DefaultColours);
  attribute_.reset();
  moveTo(out, kScrollRows, 1);
  for (int n = 0; n < count; ++n) out += terminalCode(TerminalCode::LineFeed);
  cursorColumn_ = 1;
  // The shadow moves with the rows; the rows that came in are unknown, so they are drawn.
  shown_.shiftUp(kScrollRows, count);
}

// Every row erased in the terminal's own colours first: a terminal that rewraps its lines at a
// new size (tmux) marks the rows it wrapped until they are erased, and joins them again when
// widened, whatever was written over them; the model's rows are all drawn afresh after. Then the
// cells beside and below the model: blanks in the clear's colours, as the model's own are.
void TerminalRenderer::clearOutside(std::string& out, std::uint8_t attribute) {
  out += terminalCode(TerminalCode::DefaultColours);
  attribute_.reset();
  for (int row = 1; row <= size_.rows; ++row) {
    moveTo(out, row, 1);
    out += terminalCode(TerminalCode::EraseLine);
  }
  for (int row = 1; row <= size_.rows; ++row) {
    const int modelRow = row - originRow_ + 1;
    const int first = modelRow >= 1 && modelRow <= Console::kRows ? Console::kColumns + 1 : 1;
    if (first > size_.columns) continue;
    moveTo(out, row, first);
    setAttribute(out, attribute);
    out.append(static_cast<std::size_t>(size_.columns - first + 1), ' ');
    // In the last column the terminal's cursor waits to wrap; where it stands is its own affair.
    forgetCursor();
  }
}

// Cleared, a row is a terminal row and the move is absolute. Relative, a row is a model row: the
// cursor goes up or down from the row it is known to stand on, then to column 1 and right.
std::string TerminalRenderer::moveBytes(int row, int column) const {
  std::string out;
  if (!relative_ || !cursorRow_) {
    if (cursorRow_ != row || cursorColumn_ != column) {
      appendTerminalCode(out, TerminalCode::CursorTo, row, column);
    }
    return out;
  }
  if (row < *cursorRow_) appendTerminalCode(out, TerminalCode::CursorUp, *cursorRow_ - row);
  // Line feeds, not steps, so that the terminal scrolls at its last row.
  for (int down = row - *cursorRow_; down > 0; --down) out += terminalCode(TerminalCode::LineFeed);
  if (row != *cursorRow_ || cursorColumn_ != column) {
    out += terminalCode(TerminalCode::CarriageReturn);
    if (column > 1) appendTerminalCode(out, TerminalCode::CursorRight, column - 1);
  }
  return out;
}

void TerminalRenderer::moveTo(std::string& out, int row, int column) {
  out += moveBytes(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

// Relative, the cursor's row stays known: only a line feed or a step moves it off its row.
void TerminalRenderer::forgetCursor() {
  if (!relative_) cursorRow_.reset();
  cursorColumn_.reset();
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
  shown_.noteShown(row, column, cell);
  if (cursorColumn_ && ++*cursorColumn_ > size_.columns) forgetCursor();
}

void TerminalRenderer::drawRow(std::string& out, const Console& console, int row) {
  const int terminalRow = relative_ ? row : originRow_ + row - 1;
  if (!relative_ && (terminalRow < 1 || terminalRow > size_.rows)) return;
  const int lastColumn = std::min(Console::kColumns, size_.columns);
  // A run ends at a cell the model has not written, which keeps the user's text.
  for (auto run = shown_.nextRun(console, row, 1, lastColumn, kMaxGap); run;
       run = shown_.nextRun(console, row, run->last + 1, lastColumn, kMaxGap)) {
    moveTo(out, terminalRow, run->first);
    for (int c = run->first; c <= run->last; ++c) drawCell(out, console, row, c);
  }
}

}  // namespace decolor
