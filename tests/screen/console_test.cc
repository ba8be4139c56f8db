#include "screen/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/run_error.h"
#include "run_error_of.h"
#include "screen_fixture.h"

namespace decolor {
namespace {

// A console whose row r is filled with the letter 'A' + r - 1, so any scroll or stray write shows.
class ConsoleTest : public ::testing::Test {
 protected:
  // Also called by table cases, each of which starts from a fresh console.
  void SetUp() override {
    fresh_.emplace();
    for (int row = 1; row <= Console::kRows; ++row) {
      console.moveCursor(row, 1);
      console.writeUnchecked(filled(row));
    }
    console.moveCursor(1, 1);
    console.attach(&device);
  }

  static std::string filled(int row) { return std::string(80, static_cast<char>('A' + row - 1)); }

  // The rows as they stand after `scrolls` scrolls of rows 1-24 with blanks coming in.
  void expectScrolled(int scrolls) const {
    for (int row = 1; row <= 24; ++row) {
      const int from = row + scrolls;
      EXPECT_EQ(rowText(console, row), from <= 24 ? filled(from) : paddedRow("")) << "row " << row;
    }
    EXPECT_EQ(rowText(console, 25), filled(25));
    EXPECT_EQ(console.scrollCount(), static_cast<std::uint64_t>(scrolls));
  }

  void expectCursor(int row, int column) const {
    EXPECT_EQ(console.cursorRow(), row);
    EXPECT_EQ(console.cursorColumn(), column);
  }

  std::optional<Console> fresh_{std::in_place};
  Console& console = *fresh_;
  FakeDevice device;
};

void moveTo(Console& console, int row, int column) { console.moveCursor(row, column); }

struct CursorCase {
  const char* name;
  int row;
  int column;
  std::string bytes;
  int endRow;
  int endColumn;
  int scrolls;
};

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorWithoutWritingCells) {
  const std::vector<CursorCase> cases = {
      {"bell", 10, 30, "\x07", 10, 30, 0},
      {"line feed", 10, 30, "\x0a", 11, 1, 0},
      {"carriage return", 10, 30, "\x0d", 11, 1, 0},
      {"line feed on row 23", 23, 5, "\x0a", 24, 1, 0},
      {"line feed on row 24 scrolls", 24, 5, "\x0a", 24, 1, 1},
      {"carriage return on row 25 scrolls", 25, 5, "\x0d", 24, 1, 1},
      {"home", 10, 30, "\x0b", 1, 1, 0},
      {"right", 10, 30, "\x1c", 10, 31, 0},
      {"right from column 80", 10, 80, "\x1c", 11, 1, 0},
      {"right from column 80 of row 24 stays", 24, 80, "\x1c", 24, 80, 0},
      {"right from column 80 of row 25 stays", 25, 80, "\x1c", 25, 80, 0},
      {"left", 10, 30, "\x1d", 10, 29, 0},
      {"left from column 1", 10, 1, "\x1d", 9, 80, 0},
      {"left at the home position", 1, 1, "\x1d", 1, 1, 0},
      {"up", 10, 30, "\x1e", 9, 30, 0},
      {"up on row 1", 1, 30, "\x1e", 1, 30, 0},
      {"down", 10, 30, "\x1f", 11, 30, 0},
      {"down on row 24", 24, 30, "\x1f", 24, 30, 0},
      {"down on row 25", 25, 30, "\x1f", 25, 30, 0},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    console.moveCursor(c.row, c.column);
    console.writeText(c.bytes);
    expectCursor(c.endRow, c.endColumn);
    expectScrolled(c.scrolls);
    EXPECT_FALSE(console.wrapPending());
  }
}

TEST_F(ConsoleTest, BellRingsTheDevice) {
  console.writeText("\x07\x07");
  EXPECT_EQ(device.bells, 2);
}

TEST_F(ConsoleTest, OtherLowBytesAreGlyphs) {
  const std::string glyphs = {'\x00', '\x06', '\x08', '\x0e', '\x1b', '\x7f', '\x80', '\xff'};
  console.moveCursor(5, 10);
  console.writeText(glyphs);
  EXPECT_EQ(rowText(console, 5).substr(9, glyphs.size()), glyphs);
  expectCursor(5, 10 + static_cast<int>(glyphs.size()));
}

TEST_F(ConsoleTest, TabWritesBlanksToTheNextStop) {
  console.setColours(15, 4);
  console.moveCursor(3, 42);
  console.writeText("\t");
  expectCursor(3, 49);
  for (int column = 42; column <= 48; ++column) {
    EXPECT_EQ(console.cell(3, column), (Cell{' ', 0x4F})) << column;
  }
  EXPECT_EQ(console.cell(3, 49), (Cell{'C', 7}));
}

TEST_F(ConsoleTest, TabStops) {
  const std::vector<CursorCase> cases = {
      {"from column 1", 3, 1, "\t", 3, 9, 0},
      {"from a stop", 3, 9, "\t", 3, 17, 0},
      {"from column 73 wraps", 3, 73, "\t", 4, 1, 0},
      {"from column 80 wraps", 3, 80, "\t", 4, 1, 0},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.moveCursor(c.row, c.column);
    console.writeText(c.bytes);
    expectCursor(c.endRow, c.endColumn);
  }
}

TEST_F(ConsoleTest, TabEndingRow24WaitsForTheNextWrite) {
  console.moveCursor(24, 75);
  console.writeText("\t");
  EXPECT_TRUE(console.wrapPending());
  EXPECT_EQ(rowText(console, 1), filled(1));
  EXPECT_EQ(rowText(console, 24), filled(24).substr(0, 74) + std::string(6, ' '));
}

TEST_F(ConsoleTest, FormFeedClearsInTheMiddleOfAWrite) {
  console.moveCursor(7, 7);
  console.writeText("ab\x0cxy");
  EXPECT_EQ(rowText(console, 1), paddedRow("xy"));
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(rowText(console, row), paddedRow("")) << row;
  expectCursor(1, 3);
  EXPECT_TRUE(console.cleared());
}

struct FitCase {
  int column;
  int length;
  int startRow;
  int startColumn;
};

TEST_F(ConsoleTest, FitRuleMovesOnlyTextsThatWouldPassColumn80) {
  const std::vector<FitCase> cases = {
      {20, 41, 10, 20}, {40, 41, 10, 40}, {41, 41, 11, 1},   {1, 80, 10, 1},
      {2, 80, 11, 1},   {2, 81, 10, 2},   {42, 100, 10, 42}, {80, 1, 10, 80},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes at column " << c.column);
    SetUp();
    std::string text;
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('0' + i % 10);
    console.moveCursor(10, c.column);
    console.writeText(text);

    int row = c.startRow;
    int column = c.startColumn;
    for (char byte : text) {
      ASSERT_EQ(console.cell(row, column).character, static_cast<std::uint8_t>(byte))
          << row << "," << column;
      if (++column > 80) {
        ++row;
        column = 1;
      }
    }
    expectCursor(row, column);
    // The cells the fit rule skipped keep what they held.
    if (c.startRow == 11) {
      EXPECT_EQ(rowText(console, 10), filled(10));
    }
  }
}

TEST_F(ConsoleTest, EmptyTextWritesNothing) {
  Console alone;
  alone.moveCursor(10, 50);
  alone.endLine();

  Console withEmpty;
  withEmpty.moveCursor(10, 50);
  withEmpty.writeText("");
  withEmpty.endLine();

  for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(withEmpty, row), rowText(alone, row));
  EXPECT_EQ(withEmpty.cursorRow(), alone.cursorRow());
  EXPECT_EQ(withEmpty.cursorColumn(), alone.cursorColumn());

  console.moveCursor(24, 1);
  console.writeText(std::string(80, 'x'));
  console.writeText("");
  EXPECT_TRUE(console.wrapPending());
  expectCursor(24, 80);
}

TEST_F(ConsoleTest, EndLineScrollsOnlyFromRows24And25) {
  console.moveCursor(23, 40);
  console.endLine();
  expectCursor(24, 1);
  expectScrolled(0);

  console.setColours(15, 4);
  console.moveCursor(24, 40);
  console.endLine();
  expectCursor(24, 1);
  expectScrolled(1);
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(console.cell(24, column), (Cell{' ', 0x4F}));
  EXPECT_EQ(console.cell(25, 1), (Cell{'Y', 7}));

  SetUp();
  console.moveCursor(25, 40);
  console.endLine();
  expectCursor(24, 1);
  expectScrolled(1);
}

TEST_F(ConsoleTest, FullRowThenEndLineLeavesOneEmptyRow) {
  console.clearScreen();
  console.moveCursor(10, 1);
  console.writeText(std::string(80, 'x'));
  EXPECT_FALSE(console.wrapPending());
  console.endLine();
  EXPECT_EQ(rowText(console, 10), std::string(80, 'x'));
  EXPECT_EQ(rowText(console, 11), paddedRow(""));
  expectCursor(12, 1);
}

TEST_F(ConsoleTest, FullRow24ThenEndLineScrollsTwice) {
  console.moveCursor(24, 1);
  console.writeText(std::string(80, 'x'));
  EXPECT_TRUE(console.wrapPending());
  expectCursor(24, 80);
  EXPECT_EQ(rowText(console, 1), filled(1));

  console.endLine();
  EXPECT_FALSE(console.wrapPending());
  EXPECT_EQ(rowText(console, 21), filled(23));
  EXPECT_EQ(rowText(console, 22), std::string(80, 'x'));
  EXPECT_EQ(rowText(console, 23), paddedRow(""));
  EXPECT_EQ(rowText(console, 24), paddedRow(""));
  EXPECT_EQ(rowText(console, 25), filled(25));
  expectCursor(24, 1);
}

TEST_F(ConsoleTest, PendingWrapScrollsOnceAndSkipsTheFitRule) {
  console.moveCursor(25, 1);
  console.writeText(std::string(80, 'x'));
  EXPECT_TRUE(console.wrapPending());
  EXPECT_EQ(rowText(console, 25), std::string(80, 'x'));

  console.writeNumber(12);
  EXPECT_EQ(rowText(console, 23), filled(24));
  EXPECT_EQ(rowText(console, 24), paddedRow(" 12 "));
  EXPECT_EQ(rowText(console, 25), std::string(80, 'x'));
  expectCursor(24, 5);
}

TEST_F(ConsoleTest, LongTextScrollsWithinTheWriteOnRow24) {
  const std::string text = std::string(39, 'a') + std::string(61, 'b');
  console.moveCursor(24, 42);
  console.writeText(text);
  EXPECT_FALSE(console.wrapPending());
  EXPECT_EQ(rowText(console, 22), filled(23));
  EXPECT_EQ(rowText(console, 23), filled(24).substr(0, 41) + std::string(39, 'a'));
  EXPECT_EQ(rowText(console, 24), paddedRow(std::string(61, 'b')));
  EXPECT_EQ(rowText(console, 25), filled(25));
  expectCursor(24, 62);
}

TEST_F(ConsoleTest, GlyphInColumn80OfRow23WrapsWithoutScrolling) {
  console.moveCursor(23, 80);
  console.writeText("x");
  EXPECT_FALSE(console.wrapPending());
  expectCursor(24, 1);
  EXPECT_EQ(rowText(console, 1), filled(1));
}

// One write that crosses the row ends, the last scrolling row or row 25 keeps the character
// rules at each of them.
TEST_F(ConsoleTest, WritesKeepTheRulesAcrossRowEnds) {
  struct End {
    int row;
    int column;
    bool wrapPending;
    int scrolls;
  };
  const struct {
    const char* name;
    ScreenPosition start;
    std::string text;
    End end;
    std::vector<std::pair<int, std::string>> rows;  ///< rows that must read so afterwards
  } cases[] = {
      {"into the next row",
       {5, 75},
       "abcdefgh",
       {6, 3, false, 0},
       {{5, filled(5).substr(0, 74) + "abcdef"}, {6, "gh" + filled(6).substr(2)}}},
      {"column 80 alone",
       {7, 80},
       "x",
       {8, 1, false, 0},
       {{7, filled(7).substr(0, 79) + "x"}, {8, filled(8)}}},
      {"a whole row",
       {10, 1},
       std::string(80, 'x'),
       {11, 1, false, 0},
       {{10, std::string(80, 'x')}, {11, filled(11)}}},
      {"over two row ends",
       {2, 41},
       std::string(120, 'z'),
       {4, 1, false, 0},
       {{2, filled(2).substr(0, 40) + std::string(40, 'z')}, {3, std::string(80, 'z')}}},
      {"row 24 ends with the text",
       {24, 75},
       "abcdef",
       {24, 80, true, 0},
       {{24, filled(24).substr(0, 74) + "abcdef"}}},
      {"row 24 ends inside the text",
       {24, 75},
       "abcdefg",
       {24, 2, false, 1},
       {{23, filled(24).substr(0, 74) + "abcdef"}, {24, paddedRow("g")}}},
      {"row 25 ends inside the text",
       {25, 78},
       "abcd",
       {24, 2, false, 1},
       {{24, paddedRow("d")}, {25, filled(25).substr(0, 77) + "abc"}}},
      {"a control byte inside",
       {3, 1},
       "ab\rcd\x1c"
       "e",
       {4, 5, false, 0},
       {{3, "ab" + filled(3).substr(2)},
        {4, "cd" + filled(4).substr(2, 1) + "e" + filled(4).substr(4)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    console.moveCursor(c.start.row, c.start.column);
    console.writeUnchecked(c.text);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(rowText(console, row), text) << "row " << row;
    expectCursor(c.end.row, c.end.column);
    EXPECT_EQ(console.wrapPending(), c.end.wrapPending);
    EXPECT_EQ(console.scrollCount(), static_cast<std::uint64_t>(c.end.scrolls));
  }
}

TEST_F(ConsoleTest, ScrollCountCountsEveryScrollOfTheRun) {
  const struct {
    const char* name;
    void (*operations)(Console&);
    std::uint64_t scrolls;
  } cases[] = {
      {"line breaks down from row 1",
       [](Console& c) {
         for (int i = 0; i < 100; ++i) c.endLine();
       },
       77},
      {"full row 24, then a line break",
       [](Console& c) {
         c.moveCursor(24, 1);
         c.writeText(std::string(80, 'x'));
         c.endLine();
       },
       2},
      {"a pending wrap is not counted before it is taken",
       [](Console& c) {
         c.moveCursor(25, 80);
         c.writeText("x");
       },
       0},
      {"a pending wrap is counted when the next write takes it",
       [](Console& c) {
         c.moveCursor(25, 80);
         c.writeText("x");
         c.writeText("y");
       },
       1},
      {"long text on row 24",
       [](Console& c) {
         c.moveCursor(24, 42);
         c.writeText(std::string(100, 'x'));
       },
       1},
      {"moves of the cursor never scroll",
       [](Console& c) {
         c.moveCursor(24, 80);
         c.writeUnchecked("\x1c\x1f\x1e\x1f\x1f");
       },
       0},
      {"clearing keeps the count",
       [](Console& c) {
         c.moveCursor(25, 1);
         c.endLine();
         c.clearScreen();
         c.writeText("\x0c");
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console fresh;
    c.operations(fresh);
    EXPECT_EQ(fresh.scrollCount(), c.scrolls);
  }
}

TEST_F(ConsoleTest, MoveAndClearDropAPendingWrap) {
  console.moveCursor(24, 80);
  console.writeText("x");
  ASSERT_TRUE(console.wrapPending());
  console.moveCursor(5, 5);
  EXPECT_FALSE(console.wrapPending());
  console.writeText("y");
  EXPECT_EQ(rowText(console, 1), filled(1));

  console.moveCursor(24, 80);
  console.writeText("x");
  ASSERT_TRUE(console.wrapPending());
  console.clearScreen();
  EXPECT_FALSE(console.wrapPending());
  console.writeText("z");
  EXPECT_EQ(rowText(console, 1), paddedRow("z"));
}

TEST(ConsoleNumberTest, NumberForms) {
  const struct {
    std::int64_t value;
    std::string form;
  } cases[] = {
      {0, " 0 "},
      {7, " 7 "},
      {9, " 9 "},
      {10, " 10 "},
      {12, " 12 "},
      {99, " 99 "},
      {100, " 100 "},
      {16777215, " 16777215 "},
      {16777216, " 16777216 "},
      {999999999999999999, " 999999999999999999 "},
      {1000000000000000000, " 1000000000000000000 "},
      {1000000000000000, " 1000000000000000 "},
      {-5, "-5 "},
      {std::numeric_limits<std::int64_t>::max(), " 9223372036854775807 "},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Console::numberForm(c.value), c.form);
    Console console;
    console.moveCursor(4, 1);
    console.writeNumber(c.value);
    EXPECT_EQ(rowText(console, 4), paddedRow(c.form)) << c.value;
  }
}

TEST(ConsoleNumberTest, NumbersFollowTheFitRule) {
  Console console;
  console.moveCursor(4, 78);
  console.writeNumber(12);
  EXPECT_EQ(rowText(console, 4), paddedRow(""));
  EXPECT_EQ(rowText(console, 5), paddedRow(" 12 "));

  console.moveCursor(6, 77);
  console.writeNumber(12);
  EXPECT_EQ(rowText(console, 6).substr(76), " 12 ");
}

// The cells of a number read back exactly whatever follows it: a shorter number over it, a
// text, a scroll, a clear, a change of colours.
TEST_F(ConsoleTest, NumbersReadBackExactlyWhateverFollows) {
  const auto overlay = [](std::string row, int column, const std::string& text) {
    return row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  };
  const struct {
    const char* name;
    void (*steps)(Console&);
    int row;
    std::string expected;
  } cases[] = {
      {"a shorter number leaves the last digits",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(123);
         moveTo(c, 14, 42);
         c.writeNumber(1);
       },
       14, overlay(filled(14), 42, " 1 3 ")},
      {"a longer number covers a shorter one",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(9);
         moveTo(c, 14, 42);
         c.writeNumber(12345);
       },
       14, overlay(filled(14), 42, " 12345 ")},
      {"a number one cell further on",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(123);
         moveTo(c, 14, 43);
         c.writeNumber(4);
       },
       14, overlay(filled(14), 42, "  4  ")},
      {"a text over part of a number",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(12345);
         moveTo(c, 14, 44);
         c.writeText("ab");
       },
       14, overlay(filled(14), 42, " 1ab45 ")},
      {"a text on another row",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(5);
         moveTo(c, 13, 42);
         c.writeText("ab");
       },
       14, overlay(filled(14), 42, " 5 ")},
      {"a text from the row above running over the number",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(77);
         moveTo(c, 13, 70);
         c.writeUnchecked(std::string(60, 'y'));
       },
       14, overlay(filled(14), 1, std::string(49, 'y'))},
      {"a number on another row",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(5);
         moveTo(c, 13, 42);
         c.writeNumber(6);
       },
       14, overlay(filled(14), 42, " 5 ")},
      {"a scroll moves the number up",
       [](Console& c) {
         moveTo(c, 24, 42);
         c.writeNumber(77);
         c.endLine();
       },
       23, overlay(filled(24), 42, " 77 ")},
      {"a clear blanks the number",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(77);
         c.clearScreen();
       },
       14, paddedRow("")},
      {"a form feed in a text blanks the number",
       [](Console& c) {
         moveTo(c, 14, 42);
         c.writeNumber(77);
         c.writeText("\x0cx");
       },
       14, paddedRow("")},
  };
  for (const auto& c : cases) {
    SetUp();
    c.steps(console);
    EXPECT_EQ(rowText(console, c.row), c.expected) << c.name;
  }

  // Cells keep the colours they were written in.
  SetUp();
  moveTo(console, 14, 42);
  console.writeNumber(123);
  console.setColours(13, 4);
  EXPECT_EQ(console.cell(14, 43), (Cell{'1', 0x07}));
  moveTo(console, 14, 42);
  console.writeNumber(4);
  EXPECT_EQ(console.cell(14, 43), (Cell{'4', 0x4D}));
  EXPECT_EQ(console.cell(14, 45), (Cell{'3', 0x07}));
}

TEST(ConsoleTextTest, BlanksMakesATextOfBlanks) {
  EXPECT_EQ(Console::blanks(12), std::string(12, ' '));
  EXPECT_EQ(Console::blanks(0), "");
}

TEST(ConsoleColourTest, ColourPairsGiveTheirAttributes) {
  const struct {
    int foreground;
    int background;
    std::uint8_t attribute;
  } cases[] = {
      {15, 2, 0x2F}, {15, 4, 0x4F}, {13, 4, 0x4D}, {31, 0, 0x8F}, {16, 0, 0x80},
      {7, 12, 0x47}, {7, 8, 0x07},  {9, 15, 0x79}, {0, 0, 0x00},
  };
  for (const auto& c : cases) {
    Console console;
    console.setColours(31, 7);
    console.setColours(c.foreground, c.background);
    EXPECT_EQ(console.attribute(), c.attribute) << c.foreground << " on " << c.background;
    console.writeText("x");
    EXPECT_EQ(console.cell(1, 1), (Cell{'x', c.attribute}));
  }
}

TEST(ConsoleColourTest, CellsKeepTheirColours) {
  Console console;
  console.setColours(15, 4);
  console.clearScreen();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console.cell(row, column), (Cell{' ', 0x4F}));
  }
  console.setColours(14, 1);
  console.writeText("ab");
  console.setColours(7, 0);
  EXPECT_EQ(console.cell(1, 1), (Cell{'a', 0x1E}));
  EXPECT_EQ(console.cell(1, 2), (Cell{'b', 0x1E}));
  EXPECT_EQ(console.cell(1, 3), (Cell{' ', 0x4F}));
}

// Error 5, with no place of its own: the step the call runs in gives it.
template <typename Call>
void expectIllegalCall(Call call) {
  EXPECT_TRUE(isRunError(runErrorOf(call), ErrorNumber::IllegalFunctionCall, Location::Unknown));
}

TEST(ConsoleRangeTest, ColoursOutOfRangeAreError5) {
  const struct {
    int foreground;
    int background;
    std::uint8_t attributeAfter;  // the foreground is taken before the background is checked
  } cases[] = {{32, 0, 0x07}, {-1, 0, 0x07}, {7, 16, 0x07}, {12, 16, 0x0C}, {12, -1, 0x0C}};
  for (const auto& c : cases) {
    Console console;
    expectIllegalCall([&] { console.setColours(c.foreground, c.background); });
    EXPECT_EQ(console.attribute(), c.attributeAfter) << c.foreground << " on " << c.background;
  }
}

TEST(ConsoleRangeTest, CursorOutOfRangeIsError5AndMovesNothing) {
  const struct {
    int row;
    int column;
  } cases[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-3, 200}};
  for (const auto& c : cases) {
    Console console(7, 9);
    expectIllegalCall([&] { console.moveCursor(c.row, c.column); });
    EXPECT_EQ(console.cursorRow(), 7);
    EXPECT_EQ(console.cursorColumn(), 9);
  }
  Console console;
  console.moveCursor(25, 1);
  console.moveCursor(25, 80);
  EXPECT_EQ(console.cursorRow(), 25);
  EXPECT_EQ(console.cursorColumn(), 80);
}

TEST(ConsoleStartTest, StartsAtTheGivenCursorUnclearedInLightGrey) {
  Console console(17, 33);
  EXPECT_EQ(console.cursorRow(), 17);
  EXPECT_EQ(console.cursorColumn(), 33);
  EXPECT_EQ(console.attribute(), 7);
  EXPECT_FALSE(console.cleared());
  EXPECT_FALSE(console.wrapPending());
  console.clearScreen();
  EXPECT_TRUE(console.cleared());

  Console beyond(40, 120);
  EXPECT_EQ(beyond.cursorRow(), 25);
  EXPECT_EQ(beyond.cursorColumn(), 80);
}

TEST(ConsoleStartTest, AStartAtTheDevicesCursorIsAskedForOnlyByAWriteThatNeedsIt) {
  const struct {
    const char* name;
    void (*operations)(Console&);
    bool asks;
    int row, column;  // the cursor afterwards
  } cases[] = {
      {"a line break", [](Console& c) { c.endLine(); }, true, 12, 1},
      {"a text", [](Console& c) { c.writeText("ab"); }, true, 11, 7},
      {"a number", [](Console& c) { c.writeNumber(7); }, true, 11, 8},
      {"a report", [](Console& c) { c.writeUnchecked("Error"); }, true, 11, 10},
      {"two writes",
       [](Console& c) {
         c.writeText("a");
         c.endLine();
       },
       true, 12, 1},
      {"a clear first",
       [](Console& c) {
         c.clearScreen();
         c.endLine();
       },
       false, 2, 1},
      {"a move first",
       [](Console& c) {
         c.moveCursor(3, 3);
         c.endLine();
       },
       false, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice device;
    device.start = {11, 5};
    Console console;
    console.startAtCursorOf(device);
    EXPECT_FALSE(console.cursorPlaced());
    c.operations(console);
    EXPECT_EQ(device.startAsks, c.asks ? 1 : 0);
    EXPECT_TRUE(console.cursorPlaced());
    EXPECT_EQ(console.cursorRow(), c.row);
    EXPECT_EQ(console.cursorColumn(), c.column);
  }

  FakeDevice device;
  Console console;
  console.startAtCursorOf(device);
  console.setColours(1, 2);
  console.writeText("");
  EXPECT_EQ(device.startAsks, 0) << "colours and an empty text need no cursor";
  EXPECT_FALSE(console.cursorPlaced());
}

TEST(ConsoleWrittenTest, CellsAreMarkedWrittenAndTheMarksScrollWithTheRows) {
  Console console(24, 1);
  EXPECT_FALSE(console.written(24, 1)) << "a cell never written shows what the display showed";
  console.writeUnchecked("x");
  console.setColours(7, 0);  // a grey blank, as an unwritten cell holds
  console.writeUnchecked(" ");
  EXPECT_TRUE(console.written(24, 1));
  EXPECT_TRUE(console.written(24, 2));
  EXPECT_FALSE(console.written(24, 3));
  console.moveCursor(25, 1);
  console.writeUnchecked("z");
  console.moveCursor(24, 1);
  console.endLine();
  EXPECT_TRUE(console.written(23, 1));
  EXPECT_TRUE(console.written(23, 2));
  EXPECT_FALSE(console.written(23, 3));
  for (int column = 1; column <= 80; ++column) {
    ASSERT_TRUE(console.written(24, column)) << "the blanks that came in, column " << column;
  }
  EXPECT_TRUE(console.written(25, 1)) << "row 25 does not scroll";
  EXPECT_FALSE(console.written(25, 2));
  EXPECT_FALSE(console.written(1, 1));

  console.setColours(15, 4);
  console.writeUnchecked("");  // a form feed clears too
  console.setColours(7, 0);
  console.clearScreen();
  console.setColours(13, 2);
  for (int row = 1; row <= 25; ++row) EXPECT_TRUE(console.written(row, 80)) << row;
  EXPECT_EQ(console.clearCount(), 2u);
  EXPECT_EQ(console.clearAttribute(), 0x07) << "the colours of the latest clear";
}

TEST_F(ConsoleTest, BreakEndsTheNextWriteWithoutWriting) {
  console.moveCursor(10, 5);
  console.requestBreak();
  EXPECT_THROW(console.writeText("abc"), UserBreak);
  EXPECT_FALSE(console.breakRequested());
  EXPECT_EQ(device.discards, 1);
  expectCursor(10, 5);
  EXPECT_EQ(rowText(console, 10), filled(10));

  console.writeText("abc");
  EXPECT_EQ(rowText(console, 10).substr(4, 3), "abc");

  console.requestBreak();
  EXPECT_THROW(console.writeNumber(5), UserBreak);
  EXPECT_EQ(device.discards, 2);
  expectCursor(10, 8);

  console.requestBreak();
  EXPECT_THROW(console.writeText(""), UserBreak);
}

TEST_F(ConsoleTest, OnlyTextAndNumberWritesTestTheBreak) {
  console.requestBreak();
  console.endLine();
  console.moveCursor(3, 3);
  console.setColours(15, 4);
  console.writeUnchecked("Error");
  console.clearScreen();
  EXPECT_TRUE(console.breakRequested());
  EXPECT_EQ(device.discards, 0);
  EXPECT_THROW(console.writeText("x"), UserBreak);
}

TEST_F(ConsoleTest, UncheckedWritesSkipTheFitRule) {
  console.moveCursor(10, 70);
  console.writeUnchecked(std::string(20, 'x'));
  EXPECT_EQ(rowText(console, 10), filled(10).substr(0, 69) + std::string(11, 'x'));
  EXPECT_EQ(rowText(console, 11), std::string(9, 'x') + filled(11).substr(9));
  expectCursor(11, 10);
}

TEST_F(ConsoleTest, DeviceHearsOfEachChangeOfCellsOnce) {
  const struct {
    const char* name;
    void (*operation)(Console&);
    int changes;
  } cases[] = {
      {"text with controls", [](Console& c) { c.writeText("ab\tc\r\nd\x07"); }, 1},
      {"text moved by the fit rule", [](Console& c) { c.writeText(std::string(79, 'x')); }, 1},
      {"number", [](Console& c) { c.writeNumber(123); }, 1},
      {"unchecked text", [](Console& c) { c.writeUnchecked("Error"); }, 1},
      {"line break", [](Console& c) { c.endLine(); }, 0},
      {"line break that scrolls",
       [](Console& c) {
         c.moveCursor(24, 1);
         c.endLine();
       },
       1},
      {"cursor move", [](Console& c) { c.moveCursor(2, 2); }, 0},
      {"clear", [](Console& c) { c.clearScreen(); }, 1},
      {"colours", [](Console& c) { c.setColours(1, 2); }, 0},
      {"empty text", [](Console& c) { c.writeText(""); }, 0},
  };
  for (const auto& c : cases) {
    console.moveCursor(5, 10);
    device.changes = 0;
    c.operation(console);
    EXPECT_EQ(device.changes, c.changes) << c.name;
  }
}

}  // namespace
}  // namespace decolor
