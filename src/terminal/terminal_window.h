#pragma once

#include <cstdint>

#include "screen/console.h"
#include "terminal/cell_shadow.h"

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

/// What a TerminalWindow draws with: each host's own way to move the terminal's rows, blank its
/// cells and show the model's.
class WindowSurface {
 public:
  virtual ~WindowSurface() = default;
  /// Before the first clear: the terminal's rows 1 to `bottom`, the user's text with them, move
  /// up by `count`, which is at most `bottom`.
  virtual void scrollUp(int bottom, int count) = 0;
  /// `count` cells of terminal row `row` from `column` on become blanks in `attribute`.
  virtual void blank(int row, int column, int count, std::uint8_t attribute) = 0;
  /// Shows the cells `first` to `last` of model row `row` on terminal row `terminalRow`.
  virtual void draw(const Console& console, int row, int terminalRow, int first, int last) = 0;
  /// The model was cleared: from now on the window starts at the terminal's top.
  virtual void windowCleared() {}
  /// Before the whole terminal is drawn afresh, once cleared (after the clear, a new size or a
  /// resume): rows 1 to `rows` may be erased, whatever the terminal keeps of them, since every
  /// cell is drawn after.
  virtual void eraseRows(int /*rows*/) {}
};

/// The window of one terminal onto the model, and how it follows the Console from one refresh to
/// the next: clears, scrolls, a new size and the cursor, with a shadow of the cells the terminal
/// shows, so that a refresh draws only what changed. Both hosts' screens draw through it.
class TerminalWindow {
 public:
  /// How the model lies on the terminal until the first clear.
  enum class Start {
    /// Where the terminal's cursor stands, which is not known: rows are model rows, drawn
    /// relative to that cursor, and the terminal scrolls by itself at its last row.
    RelativeToCursor,
    /// At an origin the host knows (setOrigin), row 1 until it is set.
    Placed,
  };

  /// A window on a terminal of `size`; a run of cells to draw spans at most `maxGap` cells that
  /// need no drawing.
  TerminalWindow(TerminalSize size, Start start, int maxGap);

  /// Lays the model, not cleared yet, with its row 1 on terminal row `originRow`.
  void setOrigin(int originRow) { originRow_ = originRow; }
  /// Takes a new terminal size: the next refresh lays the window out again and draws the whole
  /// model. Drawn relative to the cursor, what was drawn stays drawn and needs no new layout.
  void resize(TerminalSize size);
  /// Forgets what the terminal shows, so the next refresh draws every model cell and, once
  /// cleared, blanks the cells outside the model.
  void redrawAll();
  /// Draws on `surface` what the terminal does not show of `console` yet.
  void refresh(const Console& console, WindowSurface& surface);

  /// True until the first clear of a window drawn relative to the terminal's cursor.
  bool relative() const { return relative_; }
  TerminalSize size() const { return size_; }
  /// The terminal row that shows model row `row`, kept on the terminal: where the cursor is
  /// handed back.
  int shownRow(int row) const;

 private:
  void followScrolls(const Console& console, WindowSurface& surface);
  void clearOutside(std::uint8_t attribute, WindowSurface& surface);
  void drawRow(const Console& console, int row, WindowSurface& surface);

  TerminalSize size_;
  int originRow_ = 1;
  bool relative_;
  int maxGap_;
  // The model's clear and scroll counts at the last refresh.
  std::uint64_t clearsShown_ = 0;
  std::uint64_t scrollsShown_ = 0;
  // Set by a clear or a new size: the terminal's cells outside the model wait to be blanked.
  bool outsideStale_ = false;
  // Set by a new size: the window waits to be laid out for it.
  bool layoutStale_ = false;
  // What the terminal shows of the model.
  CellShadow shown_;
};

}  // namespace decolor
