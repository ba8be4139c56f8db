#include "terminal/cell_shadow.h"

#include <algorithm>

namespace decolor {

bool CellShadow::mustDraw(const Console& console, int row, int column) const {
  if (!console.written(row, column)) return false;
  const auto& shown = shown_[Console::cellIndex(row, column)];
  return !shown.has_value() || *shown != console.cell(row, column);
}

// A display laid out with the model below its last row (shrunk, not laid out again yet) shows
// none of the model's rows: nothing moves.
void CellShadow::shiftUp(int rows, int count) {
  if (rows <= 0) return;
  const auto rowStart = [this](int row) { return shown_.begin() + (row - 1) * Console::kColumns; };
  if (count < rows) std::copy(rowStart(count + 1), rowStart(rows + 1), rowStart(1));
  std::fill(rowStart(std::max(rows - count, 0) + 1), rowStart(rows + 1), std::nullopt);
}

std::optional<CellRun> CellShadow::nextRun(const Console& console, int row, int column,
                                           int lastColumn, int maxGap) const {
  while (column <= lastColumn && !mustDraw(console, row, column)) ++column;
  if (column > lastColumn) return std::nullopt;
  CellRun run{column, column};
  for (int next = column + 1;
       next <= lastColumn && next - run.last <= maxGap + 1 && console.written(row, next); ++next) {
    if (mustDraw(console, row, next)) run.last = next;
  }
  return run;
}

}  // namespace decolor
