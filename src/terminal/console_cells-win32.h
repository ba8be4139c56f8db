#pragma once

#include <windows.h>

#include <cstdint>

#include "screen/console.h"
#include "terminal/cell_shadow.h"
#include "terminal/terminal_window.h"

namespace decolor {

/// Shows the Console model in the cells of a Windows console screen buffer, which hold the same
/// character and PC attribute, so every console shows it, with or without escape sequences. The
/// console's visible window is laid out as a terminal of its size (terminal_window.h). A shadow of
/// what the console shows lets a refresh write only the model's cells that changed, one span of a
/// row at a time; cells the model has not written keep the user's text.
class ConsoleCells {
 public:
  /// Draws on `output`, a console screen buffer open for reading and writing.
  explicit ConsoleCells(HANDLE output);

  /// Where the model's cursor starts: at the console's cursor, the model placed around it.
  ScreenPosition startCursor();
  /// Writes every model cell that the console does not show yet.
  void refresh(const Console& console);
  /// Puts the console's cursor at the model's cursor (left where it is while the model has none)
  /// or, with `endLine`, on the prompt's line: the row below the lowest one the run showed
  /// anything on, scrolling at the bottom.
  void handBack(const Console* console, bool endLine);
  /// Forgets what the console shows, so the next refresh writes every model cell.
  void redrawAll();
  /// False once the console has gone away: the run goes on without a screen.
  bool usable() const { return !broken_; }

 private:
  void place();
  void followWindow();
  void followScrolls(std::uint64_t scrolls);
  void clearOutside(std::uint8_t attribute);
  void drawRow(const Console& console, int row);
  void writeSpan(const Console& console, int row, int first, int last);
  COORD bufferPlace(int terminalRow, int column) const;

  HANDLE output_;
  // The console's visible window in its buffer, the buffer's width and the colours it fills with.
  SMALL_RECT window_{};
  SHORT bufferColumns_ = 0;
  WORD fillAttribute_ = 7;
  TerminalSize size_;
  int originRow_ = 1;
  StartPlacement start_;
  bool placed_ = false;
  bool broken_ = false;
  // The model's clear and scroll counts at the last refresh.
  std::uint64_t clearsShown_ = 0;
  std::uint64_t scrollsShown_ = 0;
  // Set by a clear or a new window: the console's cells outside the model wait to be blanked.
  bool outsideStale_ = false;
  // Set by a new window: the model waits to be laid out for it.
  bool layoutStale_ = false;
  // What the console shows of the model.
  CellShadow shown_;
};

}  // namespace decolor
