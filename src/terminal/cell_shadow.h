#pragma once

#include <array>
#include <optional>

#include "screen/console.h"

namespace decolor {

/// One row's cells from `first` to `last` (columns, both included) to be sent in one piece.
struct CellRun {
  int first = 0;
  int last = 0;
  friend bool operator==(const CellRun&, const CellRun&) = default;
};

/// What a display shows for each cell of the Console model, so that a refresh sends only the
/// cells the model has written and the display does not show yet. Every display of the model
/// keeps one, whatever it draws with.
class CellShadow {
 public:
  /// Forgets everything: someone else may have drawn, so every written cell must be sent.
  void forgetAll() { shown_.fill(std::nullopt); }
  /// True for a cell the model has written that the display does not show (or may not).
  bool mustDraw(const Console& console, int row, int column) const;
  /// Notes that the display now shows `cell` at `row`, `column`.
  void noteShown(int row, int column, const Cell& cell) {
    shown_[Console::cellIndex(row, column)] = cell;
  }
  /// The display moved its rows 1 to `rows` up by `count`: the shadow moves with them, and the
  /// rows that came in at the bottom are unknown.
  void shiftUp(int rows, int count);
  /// The next run of `row` from `column` to at most `lastColumn`: it starts at the first cell to
  /// draw and ends at the last one before a cell the model has not written (which keeps what
  /// the display showed) or before more than `maxGap` cells that need no drawing. Nothing when
  /// no cell is left to draw.
  std::optional<CellRun> nextRun(const Console& console, int row, int column, int lastColumn,
                                 int maxGap) const;

 private:
  // Nothing where the display's cell is unknown.
  std::array<std::optional<Cell>, Console::kRows * Console::kColumns> shown_;
};

}  // namespace decolor
