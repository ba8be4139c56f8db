#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace decolor::testing {

/// A terminal emulator in memory (libvterm) that tests feed with a program's output and read
/// back cell by cell, as a user would see the screen.
class VirtualTerminal {
 public:
  /// An empty terminal of `rows` x `columns`, cursor at the top left and visible.
  VirtualTerminal(int rows, int columns);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  /// Interprets bytes sent to the terminal.
  void feed(std::string_view bytes);
  /// Takes a new size, as a terminal window does when the user resizes it.
  void resize(int rows, int columns);
  /// Takes the bytes the terminal has answered since the last call (e.g. cursor reports).
  std::string takeAnswers();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  /// The character shown in a cell (1-based), a blank for an empty cell.
  char32_t character(int row, int column) const;
  /// A row's characters in UTF-8, trailing blanks included.
  std::string rowText(int row) const;
  /// The palette index of a cell's foreground, or -1 for the terminal's default colour.
  int foreground(int row, int column) const;
  /// The palette index of a cell's background, or -1 for the terminal's default colour.
  int background(int row, int column) const;
  /// True when the cell blinks.
  bool blink(int row, int column) const;
  /// The cursor (1-based).
  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  /// How many times the bell rang.
  int bells() const { return bells_; }

 private:
  static void onOutput(const char* bytes, std::size_t length, void* self);
  static int onTermProp(int property, void* value, void* self);
  static int onBell(void* self);

  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::string answers_;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace decolor::testing
