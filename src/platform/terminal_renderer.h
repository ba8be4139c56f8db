#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal_capabilities.h"
#include "screen/console.h"

namespace decolor {

/// The size of a terminal in character cells.
struct TerminalSize {
  int rows = Console::kRows;
  int columns = Console::kColumns;
};

/// Where the model sits on a terminal it has not cleared yet, and where its cursor starts.
struct StartPlacement {
  int originRow = 1;     ///< the terminal row that shows model row 1
  int cursorRow = 1;     ///< the model's start cursor, 1-25
  int cursorColumn = 1;  ///< the model's start cursor, 1-80
};

/// Places the model so that the terminal cursor (1-based) is also the model's cursor: on a
/// terminal taller than 25 rows with the cursor below row 25 the model ends at the cursor's row.
StartPlacement placeStart(TerminalSize size, int cursorRow, int cursorColumn);

/// The select-graphic-rendition sequence for a PC attribute: colours always explicit (never the
/// terminal's defaults), bright foregrounds as 90-97, the blink bit as blink.
std::string selectGraphicRendition(std::uint8_t attribute);

/// Turns the Console model into ECMA-48 output the way a video card shows its memory: it keeps a
/// shadow of what the terminal shows and sends only the cells that differ, in runs, with the
/// terminal's cursor and colours cached. Cells the model has not written since the start keep
/// whatever the terminal showed; the first clear takes over the top-left 80x25 cells.
class TerminalRenderer {
 public:
  /// A renderer for a terminal of `size` whose model row 1 is terminal row `originRow` until cleared.
  TerminalRenderer(TerminalSize size, int originRow, GlyphEncoding glyphs);

  /// Bytes that hide the cursor and forget the terminal's cursor and colours: at start, and when
  /// the terminal comes back from someone else.
  std::string begin();
  /// Bytes that show every model cell that differs from the terminal; empty when nothing changed.
  std::string refresh(const Console& console);
  /// Bytes that hand the terminal over: a last refresh, default colours, the cursor shown at the
  /// model's cursor (or left where it is when there is no model).
  std::string release(const Console* console);

 private:
  bool same(const Console& console, int row, int column) const;
  void moveTo(std::string& out, int terminalRow, int column);
  void drawCell(std::string& out, const Console& console, int row, int column);
  void drawRow(std::string& out, const Console& console, int row);

  TerminalSize size_;
  int originRow_;
  GlyphEncoding glyphs_;
  bool sawClear_ = false;
  // What the terminal shows for each model cell; nothing when unknown (must be drawn).
  std::array<std::optional<Cell>, Console::kRows * Console::kColumns> shown_;
  // The terminal's cursor and colours as last sent; nothing when unknown.
  std::optional<int> cursorRow_;
  int cursorColumn_ = 0;
  std::optional<std::uint8_t> attribute_;
};

}  // namespace decolor
