// A stand-in for the Console model until it lands: just enough of the write rules for the
// terminal tests (glyphs, wrapping at column 80, line breaks, clearing), no scrolling.
#include "run/run_error.h"
#include "screen/console.h"

namespace decolor {

Console::Console(int cursorRow, int cursorColumn) : cursorRow_(cursorRow), cursorColumn_(cursorColumn) {}

void Console::attach(ConsoleDevice* device) { device_ = device; }

void Console::clearScreen() {
  // The blanks take the attribute in force, so colours set beforehand fill the whole screen.
  cells_.fill(Cell{' ', attribute_});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  cleared_ = true;
  if (device_ != nullptr) device_->changed();
}

void Console::setColours(int foreground, int background, Location at) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw RunError(ErrorNumber::IllegalFunctionCall, at);
  }
  // A foreground above 15 sets bit 7 beside its low four bits, and a background keeps only its low
  // three: 20 on 9 gives 0x94.
  attribute_ = static_cast<std::uint8_t>((foreground & 15) | ((background & 7) << 4) |
                                         (foreground > 15 ? 0x80 : 0));
}

void Console::moveCursor(int row, int column, Location at) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw RunError(ErrorNumber::IllegalFunctionCall, at);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  if (device_ != nullptr) device_->changed();
}

void Console::writeText(const Text& text) {
  // A pending break is cleared before it is thrown, so it stops one write, of which nothing is
  // drawn. writeUnchecked leaves it pending.
  if (breakRequested_ != 0) {
    breakRequested_ = 0;
    throw UserBreak{};
  }
  writeUnchecked(text);
}

void Console::writeUnchecked(const Text& text) {
  for (char byte : text) {
    if (byte == 7 && device_ != nullptr) device_->bell();
    if (byte == 7) continue;
    // Rows and columns count from 1, the cells from 0.
    cells_[(cursorRow_ - 1) * kColumns + (cursorColumn_ - 1)] =
        Cell{static_cast<std::uint8_t>(byte), attribute_};
    // The wrap comes as soon as the last column is filled. On the bottom row the cursor returns to
    // column 1 of that same row, so further text overwrites it.
    if (++cursorColumn_ > kColumns) {
      cursorColumn_ = 1;
      if (cursorRow_ < kRows) ++cursorRow_;
    }
  }
  if (device_ != nullptr) device_->changed();
}

void Console::endLine() {
  cursorColumn_ = 1;
  if (cursorRow_ < kRows) ++cursorRow_;
  if (device_ != nullptr) device_->changed();
}

}  // namespace decolor
