// The Console under random sequences of operations decoded from the input. Operations whose
// effect the rules fix completely (clearing, colours, cursor moves, line ends, texts without
// control characters, numbers, breaks) are checked against a small model of the screen, cell by
// cell; texts with control characters against what must always hold: the cursor on the screen,
// row 25 changed only by a clear or by a write that starts on it, and no colour never set.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "fuzz_support.h"
#include "screen/console.h"

namespace decolor {
namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kScrollRows = 24;

// What the console holds, as the rules describe it.
struct Screen {
  std::array<Cell, kRows * kColumns> cells{};
  int row = 1;
  int column = 1;
  std::uint8_t attribute = 7;
  bool wrapPending = false;
  bool breakRequested = false;

  Cell& at(int r, int c) { return cells[(r - 1) * kColumns + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * kColumns + (c - 1)]; }
  friend bool operator==(const Screen&, const Screen&) = default;

  bool rowEquals(const Screen& other, int r) const {
    for (int c = 1; c <= kColumns; ++c) {
      if (!(at(r, c) == other.at(r, c))) return false;
    }
    return true;
  }

  void clear() {
    cells.fill(Cell{' ', attribute});
    row = column = 1;
    wrapPending = false;
  }

  // Rows 2-24 move up, row 24 is blanked, row 25 stays; the cursor goes to row 24, column 1.
  void scroll() {
    for (int r = 1; r < kScrollRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) at(r, c) = at(r + 1, c);
    }
    for (int c = 1; c <= kColumns; ++c) at(kScrollRows, c) = Cell{' ', attribute};
    row = kScrollRows;
    column = 1;
  }

  void lineBreak() {
    if (row >= kScrollRows) {
      scroll();
    } else {
      ++row;
      column = 1;
    }
  }

  void endLine() {
    takePendingWrap();
    lineBreak();
  }

  // A text of glyphs only: the pending wrap, the fit rule, then cell after cell.
  void writeGlyphs(std::string_view text) {
    if (text.empty()) return;
    if (!wrapPending && text.size() <= static_cast<std::size_t>(kColumns) &&
        column + static_cast<int>(text.size()) - 1 > kColumns) {
      lineBreak();
    }
    takePendingWrap();
    for (std::size_t i = 0; i < text.size(); ++i) {
      at(row, column) = Cell{static_cast<std::uint8_t>(text[i]), attribute};
      if (column < kColumns) {
        ++column;
      } else if (row < kScrollRows) {
        ++row;
        column = 1;
      } else if (i + 1 == text.size()) {
        wrapPending = true;
      } else {
        scroll();
      }
    }
  }

 private:
  void takePendingWrap() {
    if (wrapPending) {
      wrapPending = false;
      scroll();
    }
  }
};

Screen snapshot(const Console& console) {
  Screen screen;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) screen.at(r, c) = console.cell(r, c);
  }
  screen.row = console.cursorRow();
  screen.column = console.cursorColumn();
  screen.attribute = console.attribute();
  screen.wrapPending = console.wrapPending();
  screen.breakRequested = console.breakRequested();
  return screen;
}

std::string describe(const Screen& screen) {
  return "cursor " + std::to_string(screen.row) + "," + std::to_string(screen.column) +
         " attribute " + std::to_string(screen.attribute) +
         (screen.wrapPending ? " wrap pending" : "") +
         (screen.breakRequested ? " break requested" : "");
}

// Where two screens first differ, for the mismatch report.
std::string difference(const Screen& got, const Screen& expected) {
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (!(got.at(r, c) == expected.at(r, c))) {
        return "cell " + std::to_string(r) + "," + std::to_string(c) + " holds " +
               std::to_string(got.at(r, c).character) + "/" +
               std::to_string(got.at(r, c).attribute) + ", expected " +
               std::to_string(expected.at(r, c).character) + "/" +
               std::to_string(expected.at(r, c).attribute);
      }
    }
  }
  return describe(got) + ", expected " + describe(expected);
}

// The number form: a blank for zero and up or a minus sign, the digits, a blank.
Text documentedNumberForm(std::int64_t number) {
  return (number < 0 ? "" : " ") + std::to_string(number) + " ";
}

// Every byte is stored as a glyph except the bell, tab, line breaks, home, form feed and the
// four cursor moves.
bool isGlyph(char byte) {
  return std::string_view("\x07\x09\x0A\x0B\x0C\x0D\x1C\x1D\x1E\x1F").find(byte) ==
         std::string_view::npos;
}

// What one operation was, and how far the checks can go on it.
struct Outcome {
  std::string operation;
  bool modelled = true;         ///< the model follows it exactly
  bool row25MayChange = false;  ///< it may write row 25's cells
};

// Runs decoded operations on the console and the model, checking what the rules fix.
class ConsoleRun {
 public:
  explicit ConsoleRun(fuzz::FuzzInput& input)
      : input_(input), console_(startConsole(input)), screen_(snapshot(console_)) {
    seen_.set(screen_.attribute);
  }

  void step() {
    Screen expected = screen_;
    const Outcome outcome = runOperation(expected);
    const Screen after = snapshot(console_);
    seen_.set(after.attribute);
    checkAlways(outcome, after);
    if (outcome.modelled && !(after == expected)) {
      fuzz::mismatch(outcome.operation + ": " + difference(after, expected));
    }
    if (!outcome.modelled) checkColours(outcome.operation, after);
    screen_ = after;
  }

 private:
  // A console whose cursor starts where the input says, as the system cursor may stand anywhere.
  static Console startConsole(fuzz::FuzzInput& input) {
    const int row = input.takeInt(1, kRows);
    const int column = input.takeInt(1, kColumns);
    return Console(row, column);
  }

  Outcome runOperation(Screen& expected) {
    switch (input_.takeByte() % 10) {
      case 0:
        console_.clearScreen();
        expected.clear();
        return {"clearScreen", true, true};
      case 1: return {setColours(expected)};
      case 2: return {moveCursor(expected)};
      case 3:
        console_.endLine();
        expected.endLine();
        return {"endLine"};
      case 4: return writeGlyphText(expected);
      case 5: return writeNumber(expected);
      case 6:
        console_.requestBreak();
        expected.breakRequested = true;
        return {"requestBreak"};
      case 7: {
        const Text text(input_.takeBytes(input_.takeByte()));
        const bool broken = write(expected, [&] { console_.writeText(text); });
        return {"writeText(" + fuzz::printable(text) + ")", broken, mayWriteRow25(text)};
      }
      case 8: {
        const Text text(input_.takeBytes(input_.takeByte()));
        console_.writeUnchecked(text);
        return {"writeUnchecked(" + fuzz::printable(text) + ")", false, mayWriteRow25(text)};
      }
      default: return {blanks()};
    }
  }

  // A text without control characters: the model follows it exactly.
  Outcome writeGlyphText(Screen& expected) {
    Text text;
    for (const char byte : input_.takeBytes(input_.takeByte())) {
      text += isGlyph(byte) ? byte : 'g';
    }
    if (!write(expected, [&] { console_.writeText(text); })) expected.writeGlyphs(text);
    return {"writeText(" + fuzz::printable(text) + ")", true, mayWriteRow25(text)};
  }

  // A number is its form, written exactly as a text.
  Outcome writeNumber(Screen& expected) {
    std::int64_t number = 0;
    const std::string_view bytes = input_.takeBytes(sizeof number);
    if (!bytes.empty()) std::memcpy(&number, bytes.data(), bytes.size());
    const Text form = documentedNumberForm(number);
    if (Console::numberForm(number) != form) {
      fuzz::mismatch("number form of " + std::to_string(number) + " is " +
                     fuzz::printable(Console::numberForm(number)));
    }
    if (!write(expected, [&] { console_.writeNumber(number); })) expected.writeGlyphs(form);
    return {"writeNumber(" + std::to_string(number) + ")", true, mayWriteRow25(form)};
  }

  std::string setColours(Screen& expected) {
    const int foreground = input_.takeInt(-3, 34);
    const int background = input_.takeInt(-3, 18);
    const std::string operation =
        "setColours(" + std::to_string(foreground) + ", " + std::to_string(background) + ")";
    const bool foregroundValid = foreground >= 0 && foreground <= 31;
    const bool backgroundValid = background >= 0 && background <= 15;
    // The foreground is taken before the background is checked.
    if (foregroundValid) {
      expected.attribute = static_cast<std::uint8_t>(
          (expected.attribute & 0x70) | (foreground & 15) | (foreground >= 16 ? 0x80 : 0));
    }
    if (foregroundValid && backgroundValid) {
      expected.attribute =
          static_cast<std::uint8_t>((expected.attribute & 0x8F) | ((background & 7) << 4));
    }
    expectRangeError(operation, !(foregroundValid && backgroundValid),
                     [&] { console_.setColours(foreground, background); });
    return operation;
  }

  std::string moveCursor(Screen& expected) {
    const int row = input_.takeInt(-2, 27);
    const int column = input_.takeInt(-2, 82);
    const std::string operation =
        "moveCursor(" + std::to_string(row) + ", " + std::to_string(column) + ")";
    const bool valid = row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
    if (valid) {
      expected.row = row;
      expected.column = column;
      expected.wrapPending = false;
    }
    expectRangeError(operation, !valid, [&] { console_.moveCursor(row, column); });
    return operation;
  }

  std::string blanks() {
    const int count = input_.takeByte();
    const Text text = Console::blanks(count);
    if (text != Text(static_cast<std::size_t>(count), ' ')) {
      fuzz::mismatch("blanks(" + std::to_string(count) + ") gave " + fuzz::printable(text));
    }
    return "blanks(" + std::to_string(count) + ")";
  }

  // Error 5, its place left to the caller's step, exactly when an argument is out of range.
  template <typename Call>
  void expectRangeError(const std::string& operation, bool outOfRange, Call call) {
    bool raised = false;
    try {
      call();
    } catch (const RunError& error) {
      raised = true;
      if (error.errorNumber != ErrorNumber::IllegalFunctionCall ||
          error.location != Location::Unknown) {
        fuzz::mismatch(operation + " raised " +
                       std::to_string(static_cast<int>(error.errorNumber)));
      }
    }
    if (raised != outOfRange)
      fuzz::mismatch(operation + (raised ? " raised 5" : " raised nothing"));
  }

  // A write with a break requested ends the run and writes nothing, clearing the request;
  // true when that happened (the model is then already right).
  template <typename Call>
  bool write(Screen& expected, Call call) {
    if (!expected.breakRequested) {
      call();
      return false;
    }
    try {
      call();
    } catch (const UserBreak&) {
      expected.breakRequested = false;
      return true;
    }
    fuzz::mismatch("a write with a break requested went on");
  }

  // Only a write that starts on row 25 with no wrap pending can reach its cells (nothing
  // moves the cursor back down to it), or a form feed, which clears the screen.
  bool mayWriteRow25(const Text& text) const {
    return (screen_.row == kRows && !screen_.wrapPending) || text.find('\x0C') != Text::npos;
  }

  void checkAlways(const Outcome& outcome, const Screen& after) const {
    if (after.row < 1 || after.row > kRows || after.column < 1 || after.column > kColumns) {
      fuzz::mismatch(outcome.operation + " left the cursor at " + std::to_string(after.row) + "," +
                     std::to_string(after.column));
    }
    if (!outcome.row25MayChange && !after.rowEquals(screen_, kRows)) {
      fuzz::mismatch(outcome.operation + " changed row 25");
    }
  }

  // Every cell in a colour that was current at some time (the model checks this exactly where
  // it follows the console).
  void checkColours(const std::string& operation, const Screen& after) const {
    for (const Cell& cell : after.cells) {
      if (!seen_.test(cell.attribute)) {
        fuzz::mismatch(operation + " left a cell in attribute " + std::to_string(cell.attribute) +
                       ", never set");
      }
    }
  }

  fuzz::FuzzInput& input_;
  Console console_;
  Screen screen_;  ///< the console as it was before the operation in hand
  std::bitset<256> seen_;
};

}  // namespace
}  // namespace decolor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decolor::fuzz::FuzzInput input(data, size);
  decolor::ConsoleRun run(input);
  while (!input.empty()) run.step();
  return 0;
}
