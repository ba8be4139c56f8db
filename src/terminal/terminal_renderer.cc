#include "terminal/terminal_renderer.h"

#include <algorithm>
#include <utility>

#include "terminal/terminal_codes.h"

namespace decolor {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1), PC 6 brown (ANSI 3).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Unchanged cells between two changed ones that are sent again rather than skipped with a cursor
// move, which costs about as many bytes.
constexpr int kMaxGap = 4;

}  // namespace

std::string selectGraphicRendition(std::uint8_t attribute, ColourSupport colours) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  int first = foreground < 8 ? 30 + kAnsiColour[foreground] : 90 + kAnsiColour[foreground - 8];
  int second = 40 + kAnsiColour[background];
  if (colours == ColourSupport::Monochrome) {
    // The boxes stand out in reverse, and a coloured text (not black, grey or white) in bold, so
    // the values differ from their labels.
    const int hue = foreground & 7;
    first = hue != 0 && hue != 7 ? 1 : 0;
    second = background != 0 ? 7 : 0;
  }
  const bool blink = (attribute & 0x80) != 0;
  std::string out;
  appendTerminalCode(out, blink ? TerminalCode::BlinkingColours : TerminalCode::Colours, first,
                     second);
  return out;
}

TerminalRenderer::TerminalRenderer(TerminalSize size, GlyphEncoding glyphs, ColourSupport colours)
    : glyphs_(glyphs),
      colours_(colours),
      window_(size, TerminalWindow::Start::RelativeToCursor, kMaxGap),
      cursorRow_(kRelativeStart.row) {}

void TerminalRenderer::resize(TerminalSize size) {
  window_.resize(size);
  forgetCursor();
  if (!window_.relative()) attribute_.reset();
}

std::string TerminalRenderer::begin() {
  forgetCursor();
  attribute_.reset();
  return std::string(terminalCode(TerminalCode::HideCursor));
}

std::string TerminalRenderer::refresh(const Console& console) {
  window_.refresh(console, *this);
  return std::exchange(out_, {});
}

std::string TerminalRenderer::handOver(const Console* console) {
  std::string out;
  if (console != nullptr) out = refresh(*console);
  out += handOverBytes(console, HandOverCursor::ModelCursor);
  if (console != nullptr && console->cursorPlaced()) {
    cursorRow_ = console->cursorRow();
    cursorColumn_ = console->cursorColumn();
  }
  if (!window_.relative()) cursorRow_.reset();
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
  const TerminalSize size = window_.size();
  if (console != nullptr && console->cursorPlaced() && size.rows > 0 && size.columns > 0) {
    if (where == HandOverCursor::ModelCursor) {
      out += moveBytes(window_.shownRow(console->cursorRow()),
                       std::min(console->cursorColumn(), size.columns));
    } else if (const int lowest = console->lowestShownRow(); lowest > 0) {
      // A line break from the lowest row: the terminal scrolls by itself when it is the last.
      out += moveBytes(window_.shownRow(lowest), 1);
      out += terminalCode(TerminalCode::LineFeed);
      // Once cleared, the row is the run's and holds none of its text: in the terminal's own
      // colours the prompt does not stand on the screen's black on a light terminal. Before,
      // it is the user's.
      if (!window_.relative()) out += terminalCode(TerminalCode::EraseToLineEnd);
    }
  }
  out += terminalCode(TerminalCode::ShowCursor);
  return out;
}

void TerminalRenderer::resumed(const Console* console) {
  attribute_.reset();
  if (!window_.relative()) {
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
  window_.redrawAll();
  forgetCursor();
  attribute_.reset();
}

// Only drawn relative to the terminal's cursor, so rows are model rows: a line feed from the
// model's row 24 moves the cursor down, or scrolls the whole terminal at its last row.
void TerminalRenderer::scrollUp(int bottom, int count) {
  out_ += terminalCode(TerminalCode::DefaultColours);
  attribute_.reset();
  moveTo(bottom, 1);
  for (int n = 0; n < count; ++n) out_ += terminalCode(TerminalCode::LineFeed);
  cursorColumn_ = 1;
}

void TerminalRenderer::blank(int row, int column, int count, std::uint8_t attribute) {
  moveTo(row, column);
  setAttribute(attribute);
  out_.append(static_cast<std::size_t>(count), ' ');
  // In the last column the terminal's cursor waits to wrap; where it stands is its own affair.
  forgetCursor();
}

void TerminalRenderer::draw(const Console& console, int row, int terminalRow, int first, int last) {
  moveTo(terminalRow, first);
  const int columns = window_.size().columns;
  for (int column = first; column <= last; ++column) {
    const Cell cell = console.cell(row, column);
    setAttribute(cell.attribute);
    appendGlyph(out_, cell.character, glyphs_);
    if (cursorColumn_ && ++*cursorColumn_ > columns) forgetCursor();
  }
}

// In the terminal's own colours: a terminal that rewraps its rows at a new size (tmux) marks the
// rows it wrapped until they are erased, and joins them again when widened, whatever was written
// over them.
void TerminalRenderer::eraseRows(int rows) {
  out_ += terminalCode(TerminalCode::DefaultColours);
  attribute_.reset();
  for (int row = 1; row <= rows; ++row) {
    moveTo(row, 1);
    out_ += terminalCode(TerminalCode::EraseLine);
  }
}

// Relative, the cursor's row has a new meaning from here on.
void TerminalRenderer::windowCleared() { forgetCursor(); }

// Cleared, a row is a terminal row and the move is absolute. Relative, a row is a model row: the
// cursor goes up or down from the row it is known to stand on, then to column 1 and right.
std::string TerminalRenderer::moveBytes(int row, int column) const {
  std::string out;
  if (!window_.relative() || !cursorRow_) {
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

void TerminalRenderer::moveTo(int row, int column) {
  out_ += moveBytes(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

// Relative, the cursor's row stays known: only a line feed or a step moves it off its row.
void TerminalRenderer::forgetCursor() {
  if (!window_.relative()) cursorRow_.reset();
  cursorColumn_.reset();
}

void TerminalRenderer::setAttribute(std::uint8_t attribute) {
  if (attribute_ == attribute) return;
  out_ += selectGraphicRendition(attribute, colours_);
  attribute_ = attribute;
}

}  // namespace decolor
