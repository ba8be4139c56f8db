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
/// whatever the terminal showed, and scroll with the model's rows 1-24 until the first clear,
/// which takes over the top-left 80x25 cells.
class TerminalRenderer {
 public:
  /// A renderer for a terminal of `size` whose model row 1 is terminal row `originRow` until
  /// cleared.
  TerminalRenderer(TerminalSize size, int originRow, GlyphEncoding glyphs);

  /// Bytes that hide the cursor and forget the terminal's cursor and colours: at start, and when
  /// the terminal comes back from someone else.
  std::string begin();
  /// Bytes that show every model cell that differs from the terminal; empty when nothing changed.
  std::string refresh(const Console& console);
  /// Bytes that hand the terminal over: a last refresh, then `handBack`.
  std::string release(const Console* console);
  /// Bytes that give the terminal back as the last refresh left it: default colours, the cursor
  /// shown at the model's cursor (or left where it is when there is no model). Changes nothing,
  /// so they can be made ahead for a moment when no refresh is possible (a stop signal).
  std::string handBack(const Console* console) const;
  /// Forgets what the terminal shows, its cursor and colours, so the next refresh sends every
  /// model cell: someone else may have written over the screen.
  void redrawAll();

 private:
  void followScrolls(std::string& out, std::uint64_t scrolls);
  bool same(const Console& console, int row, int column) const;
  void moveTo(std::string& out, int terminalRow, int column);
  void drawCell(std::string& out, const Console& console, int row, int column);
  void drawRow(std::string& out, const Console& console, int row);

  TerminalSize size_;
  int originRow_;
  GlyphEncoding glyphs_;
  bool sawClear_ = false;
  // The model's scroll count at the last refresh.
  std::uint64_t scrollsShown_ = 0;
  // What the terminal shows for each model cell; nothing when unknown (must be drawn).
  std::array<std::optional<Cell>, Console::kRows * Console::kColumns> shown_;
  // The terminal's cursor and colours as last sent; nothing when unknown.
  std::optional<int> cursorRow_;
  int cursorColumn_ = 0;
  std::optional<std::uint8_t> attribute_;
};

}  // namespace decolor
