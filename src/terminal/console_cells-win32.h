#pragma once

#include <windows.h>

#include <cstdint>

#include "screen/console.h"
#include "terminal/terminal_window.h"

namespace decolor {

/// Shows the Console model in the cells of a Windows console screen buffer, which hold the same
/// character and PC attribute, so every console shows it, with or without escape sequences. The
/// console's visible window is a TerminalWindow of its size, whose shadow lets a refresh write only
/// the model's cells that changed, one span of a row at a time; cells the model has not written
/// keep the user's text.
class ConsoleCells : private WindowSurface {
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
  void redrawAll() { window_.redrawAll(); }

 private:
  void place();
  void followWindow();
  void scrollUp(int bottom, int count) override;
  void blank(int row, int column, int count, std::uint8_t attribute) override;
  void draw(const Console& console, int row, int terminalRow, int first, int last) override;
  COORD bufferPlace(int terminalRow, int column) const;

  HANDLE output_;
  // The console's visible window in its buffer, the buffer's width and the colours it fills with.
  SMALL_RECT visible_{};
  SHORT bufferColumns_ = 0;
  WORD fillAttribute_ = 7;
  TerminalWindow window_;
  StartPlacement start_;
  bool placed_ = false;
  bool broken_ = false;
};

}  // namespace decolor
