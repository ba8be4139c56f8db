#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// One character cell of the text screen: a CP437 byte and a PC colour attribute.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

/// A place on the screen, rows and columns counted from 1.
struct ScreenPosition {
  int row = 1;
  int column = 1;
};

/// What the console needs from whatever shows it: the model itself never touches a terminal.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  /// Where the display's cursor stands at start, for a console that starts there: asked at most
  /// once, when the first write or line break comes before any clear or cursor move.
  virtual ScreenPosition startCursor() = 0;
  /// Byte 7 was written: ring the bell.
  virtual void bell() = 0;
  /// A break was taken: keys typed ahead must not reach the shell afterwards.
  virtual void discardKeys() = 0;
  /// Cells changed; the device may show them now or at its next refresh. The cursor is hidden
  /// while the program writes, so a move of the cursor alone is no change: the line counter moves
  /// it twice for every line.
  virtual void changed() = 0;
};

/// The 80x25 PC text screen as a pure model: cells, cursor, colour attribute and the pending
/// wrap, with the write rules of the PC console, so screens can be tested without a terminal.
class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  /// Rows 1 to kScrollRows scroll; the last row never does.
  static constexpr int kScrollRows = kRows - 1;

  /// Where the cell at `row`, `column` lies in an array of the model's cells, row by row.
  static constexpr std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  /// Starts where the system cursor stood, in light grey on black, nothing cleared.
  explicit Console(int cursorRow = 1, int cursorColumn = 1);

  /// Connects the device that shows the model (nullptr: none).
  void attach(ConsoleDevice* device);
  /// Connects `device` and starts the cursor where the device's cursor stands, which is asked
  /// for only when a write needs it: a run that clears the screen first never asks.
  void startAtCursorOf(ConsoleDevice& device);

  /// Blanks all 25 rows in the current attribute and homes the cursor.
  void clearScreen();
  /// Sets foreground 0-31 (16-31 blink) and background 0-15; out of range is error 5.
  void setColours(int foreground, int background);
  /// Places the cursor at row 1-25, column 1-80; out of range is error 5.
  void moveCursor(int row, int column);
  /// Break test, fit rule, then the bytes by the character rules.
  void writeText(std::string_view text);
  /// Break test, then the number form (sign blank, digits, blank) written like a text.
  void writeNumber(std::int64_t number);
  /// A line break: column 1 of the next row, scrolling rows 1-24 at the bottom.
  void endLine();
  /// A text of `count` blanks.
  static Text blanks(int count);

  /// Writes the error report's pieces: the character rules without break test or fit rule.
  void writeUnchecked(const Text& text);
  /// The number form, written like `writeUnchecked`.
  static Text numberForm(std::int64_t number);

  /// Notes the user's break; safe to call from a signal handler or another thread.
  void requestBreak() { breakRequested_.store(true); }

  /// What the cell at row 1-25, column 1-80 holds.
  Cell cell(int row, int column) const { return cells_[cellIndex(row, column)]; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  std::uint8_t attribute() const { return attribute_; }
  bool wrapPending() const { return wrapPending_; }
  bool breakRequested() const { return breakRequested_.load(); }
  /// False while the cursor still waits to be asked of the device (see startAtCursorOf).
  bool cursorPlaced() const { return cursorPlaced_; }
  /// True once the run has written the cell (a glyph, or a blank of a clear or a scroll); a cell
  /// never written still shows what the display showed before the program.
  bool written(int row, int column) const { return written_[cellIndex(row, column)]; }
  /// True once the screen has been cleared in this run (the renderer then maps it to the top rows).
  bool cleared() const { return clearCount_ != 0; }
  /// How many times the screen has been cleared, so a renderer sees every clear, and the
  /// attribute of the latest one: a display bigger than the model is cleared in it too.
  std::uint64_t clearCount() const { return clearCount_; }
  std::uint8_t clearAttribute() const { return clearAttribute_; }
  /// The lowest row on which the run has shown something: a glyph, or a blank whose background
  /// differs from the screen's own (black before a clear). 0 when none: the shell's prompt goes
  /// below this row, never over the program's text.
  int lowestShownRow() const;
  /// How many times rows 1-24 have scrolled in this run, so a renderer can move the terminal's
  /// own rows (text the model never held) the same way.
  std::uint64_t scrollCount() const { return scrollCount_; }

 private:
  void placeCursor();
  void testBreak();
  void fitLine(std::size_t length);
  void writeBytes(std::string_view bytes);
  void writeByte(std::uint8_t byte, bool last);
  void storeGlyph(std::uint8_t byte, bool last);
  void takePendingWrap();
  void lineBreak();
  void scroll();
  void blankAll();
  void notifyChanged();

  std::array<Cell, kRows * kColumns> cells_{};
  std::array<bool, kRows * kColumns> written_{};
  int cursorRow_;
  int cursorColumn_;
  bool cursorPlaced_ = true;
  std::uint8_t attribute_ = 7;
  bool wrapPending_ = false;
  std::uint64_t clearCount_ = 0;
  std::uint8_t clearAttribute_ = 7;
  std::uint64_t scrollCount_ = 0;
  // Set by a signal handler (or, on another host, a console handler thread) while the run goes on.
  std::atomic<bool> breakRequested_{false};
  static_assert(std::atomic<bool>::is_always_lock_free);
  ConsoleDevice* device_ = nullptr;
};

}  // namespace decolor
