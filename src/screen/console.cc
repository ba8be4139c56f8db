#include "screen/console.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "base/run_error.h"

namespace decolor {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kRight = 28;
constexpr std::uint8_t kLeft = 29;
constexpr std::uint8_t kUp = 30;
constexpr std::uint8_t kDown = 31;

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBackgroundBits = 0x70;
constexpr int kTabWidth = 8;

// Rows 2-24 of a grid of the screen's cells move up to rows 1-23 and row 24 becomes `blank`.
template <typename Grid, typename Value>
void scrollRows(Grid& grid, const Value& blank) {
  constexpr int lastRow = Console::kRows - 1;
  const auto rowStart = [&grid](int row) { return grid.begin() + (row - 1) * Console::kColumns; };
  std::copy(rowStart(2), rowStart(lastRow + 1), rowStart(1));
  std::fill(rowStart(lastRow), rowStart(lastRow + 1), blank);
}

// Room for a sign, the 20 digits of the largest magnitude and the trailing blank.
using NumberBuffer = std::array<char, 24>;

std::uint64_t magnitudeOf(std::int64_t number) {
  return number < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(number)
                    : static_cast<std::uint64_t>(number);
}

// The number form built in a caller's buffer, so the line-number field costs no allocation.
std::string_view formNumber(std::int64_t number, NumberBuffer& buffer) {
  buffer[0] = number < 0 ? '-' : ' ';
  char* end =
      std::to_chars(buffer.data() + 1, buffer.data() + buffer.size() - 1, magnitudeOf(number)).ptr;
  *end++ = ' ';
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace

Console::Console(int cursorRow, int cursorColumn)
    : cursorRow_(std::clamp(cursorRow, 1, kRows)),
      cursorColumn_(std::clamp(cursorColumn, 1, kColumns)) {}

void Console::attach(ConsoleDevice* device) { device_ = device; }

void Console::startAtCursorOf(ConsoleDevice& device) {
  device_ = &device;
  cursorPlaced_ = false;
}

void Console::clearScreen() {
  blankAll();
  notifyChanged();
}

void Console::setColours(int foreground, int background) {
  // The foreground is taken before the background is checked, as the PC's colour call does.
  if (foreground < 0 || foreground > 31) throw RunError(ErrorNumber::IllegalFunctionCall);
  attribute_ = static_cast<std::uint8_t>((attribute_ & kBackgroundBits) | (foreground & 15) |
                                         (foreground > 15 ? kBlinkBit : 0));
  if (background < 0 || background > 15) throw RunError(ErrorNumber::IllegalFunctionCall);
  attribute_ = static_cast<std::uint8_t>((attribute_ & ~kBackgroundBits) | ((background & 7) << 4));
}

void Console::moveCursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw RunError(ErrorNumber::IllegalFunctionCall);
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorPlaced_ = true;
  wrapPending_ = false;
}

void Console::writeText(std::string_view text) {
  testBreak();
  fitLine(text.size());
  writeBytes(text);
}

void Console::writeNumber(std::int64_t number) {
  NumberBuffer buffer;
  writeText(formNumber(number, buffer));
}

void Console::endLine() {
  placeCursor();
  const std::uint64_t scrolls = scrollCount_;
  takePendingWrap();
  lineBreak();
  if (scrollCount_ != scrolls) notifyChanged();
}

Text Console::blanks(int count) { return Text(static_cast<std::size_t>(std::max(count, 0)), ' '); }

void Console::writeUnchecked(const Text& text) { writeBytes(text); }

Text Console::numberForm(std::int64_t number) {
  NumberBuffer buffer;
  return Text(formNumber(number, buffer));
}

int Console::lowestShownRow() const {
  const std::uint8_t screenBackground = cleared() ? clearAttribute_ & kBackgroundBits : 0;
  for (int row = kRows; row >= 1; --row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!written(row, column)) continue;
      const Cell shown = cell(row, column);
      if (shown.character != ' ' || (shown.attribute & kBackgroundBits) != screenBackground) {
        return row;
      }
    }
  }
  return 0;
}

// Asking the device may cost it a question to the terminal, so only a write that needs the
// cursor asks, and only once.
void Console::placeCursor() {
  if (cursorPlaced_) return;
  cursorPlaced_ = true;
  if (device_ == nullptr) return;
  const ScreenPosition start = device_->startCursor();
  cursorRow_ = std::clamp(start.row, 1, kRows);
  cursorColumn_ = std::clamp(start.column, 1, kColumns);
}

void Console::testBreak() {
  if (!breakRequested_.exchange(false)) return;
  if (device_ != nullptr) device_->discardKeys();
  throw UserBreak{};
}

// A text that would run past column 80 starts on a fresh row, unless it is longer than a row
// or a wrap is already pending (then the pending wrap itself gives the fresh row).
void Console::fitLine(std::size_t length) {
  if (length == 0) return;
  placeCursor();
  if (wrapPending_ || length > static_cast<std::size_t>(kColumns)) return;
  if (cursorColumn_ + static_cast<int>(length) - 1 > kColumns) lineBreak();
}

void Console::writeBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  placeCursor();
  takePendingWrap();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    writeByte(static_cast<std::uint8_t>(bytes[i]), i + 1 == bytes.size());
  }
  notifyChanged();
}

void Console::writeByte(std::uint8_t byte, bool last) {
  switch (byte) {
    case kBell:
      if (device_ != nullptr) device_->bell();
      break;
    case kTab:
      for (int n = kTabWidth - (cursorColumn_ - 1) % kTabWidth; n > 0; --n)
        storeGlyph(' ', last && n == 1);
      break;
    case kLineFeed:
    case kCarriageReturn: lineBreak(); break;
    case kHome:
      cursorRow_ = 1;
      cursorColumn_ = 1;
      break;
    case kFormFeed: blankAll(); break;
    case kRight:
      if (cursorColumn_ < kColumns) {
        ++cursorColumn_;
      } else if (cursorRow_ < kScrollRows) {
        ++cursorRow_;
        cursorColumn_ = 1;
      }
      break;
    case kLeft:
      if (cursorColumn_ > 1) {
        --cursorColumn_;
      } else if (cursorRow_ > 1) {
        --cursorRow_;
        cursorColumn_ = kColumns;
      }
      break;
    case kUp:
      if (cursorRow_ > 1) --cursorRow_;
      break;
    case kDown:
      if (cursorRow_ < kScrollRows) ++cursorRow_;
      break;
    default: storeGlyph(byte, last);
  }
}

// Past column 80 of the last scrolling row the scroll waits for the next write when this was the
// write's last byte, so a row-filling text followed by a line break leaves one empty row.
void Console::storeGlyph(std::uint8_t byte, bool last) {
  const std::size_t index = cellIndex(cursorRow_, cursorColumn_);
  cells_[index] = Cell{byte, attribute_};
  written_[index] = true;
  if (cursorColumn_ < kColumns) {
    ++cursorColumn_;
  } else if (cursorRow_ < kScrollRows) {
    ++cursorRow_;
    cursorColumn_ = 1;
  } else if (last) {
    wrapPending_ = true;
  } else {
    scroll();
  }
}

void Console::takePendingWrap() {
  if (!wrapPending_) return;
  wrapPending_ = false;
  scroll();
}

void Console::lineBreak() {
  if (cursorRow_ >= kScrollRows) {
    scroll();
    return;
  }
  ++cursorRow_;
  cursorColumn_ = 1;
}

// Rows 2-24 move up; row 25 lies outside the scrolling area and keeps its cells.
void Console::scroll() {
  scrollRows(cells_, Cell{' ', attribute_});
  scrollRows(written_, true);
  cursorRow_ = kScrollRows;
  cursorColumn_ = 1;
  ++scrollCount_;
}

void Console::blankAll() {
  cells_.fill(Cell{' ', attribute_});
  written_.fill(true);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  cursorPlaced_ = true;
  wrapPending_ = false;
  ++clearCount_;
  clearAttribute_ = attribute_;
}

void Console::notifyChanged() {
  if (device_ != nullptr) device_->changed();
}

}  // namespace decolor
