#include "terminal/cell_shadow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace decolor {
namespace {

// Row 1 of a model laid out from `pattern`, one letter a column: '.' never written, '=' written
// and shown as it is, '#' written and shown otherwise, '*' written and not known to be shown.
void layOut(const std::string& pattern, Console& console, CellShadow& shadow) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    if (pattern[i] == '.') continue;
    console.moveCursor(1, column);
    console.writeUnchecked("x");
    if (pattern[i] == '=') shadow.noteShown(1, column, console.cell(1, column));
    if (pattern[i] == '#') shadow.noteShown(1, column, Cell{'y', 7});
  }
}

std::vector<CellRun> runsOf(const CellShadow& shadow, const Console& console, int lastColumn,
                            int maxGap) {
  std::vector<CellRun> runs;
  for (auto run = shadow.nextRun(console, 1, 1, lastColumn, maxGap); run;
       run = shadow.nextRun(console, 1, run->last + 1, lastColumn, maxGap)) {
    runs.push_back(*run);
  }
  return runs;
}

TEST(CellShadow, RunsSpanChangedCellsAcrossGapsUpToTheLimit) {
  const struct {
    const char* pattern;
    int lastColumn;
    int maxGap;
    std::vector<CellRun> runs;
  } cases[] = {
      {"", 80, 4, {}},
      {"====", 80, 4, {}},
      {"..*..", 80, 4, {{3, 3}}},
      {"*#*", 80, 0, {{1, 3}}},
      {"*=*", 80, 0, {{1, 1}, {3, 3}}},
      {"*====*", 80, 4, {{1, 6}}},
      {"*=====*", 80, 4, {{1, 1}, {7, 7}}},
      {"*=====*", 80, 5, {{1, 7}}},
      {"*==.*", 80, 4, {{1, 1}, {5, 5}}},  // an unwritten cell keeps what the display showed
      {"*==*==", 80, 4, {{1, 4}}},         // unchanged cells after the last change stay out
      {"=*==========*=", 80, 80, {{2, 13}}},
      {"=*==========*=", 12, 80, {{2, 2}}},  // nothing past the display's last column
      {"#=.#", 80, 80, {{1, 1}, {4, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + ", last column " + std::to_string(c.lastColumn) +
                 ", gap " + std::to_string(c.maxGap));
    Console console;
    CellShadow shadow;
    layOut(c.pattern, console, shadow);
    EXPECT_EQ(runsOf(shadow, console, c.lastColumn, c.maxGap), c.runs);
  }
}

TEST(CellShadow, AWholeRowOfChangesIsOneRunAndForgettingDrawsItAgain) {
  Console console;
  CellShadow shadow;
  console.clearScreen();
  EXPECT_EQ(runsOf(shadow, console, 80, 0), (std::vector<CellRun>{{1, 80}}));
  for (int column = 1; column <= 80; ++column) shadow.noteShown(1, column, console.cell(1, column));
  EXPECT_TRUE(runsOf(shadow, console, 80, 0).empty());
  shadow.forgetAll();
  EXPECT_EQ(runsOf(shadow, console, 80, 0), (std::vector<CellRun>{{1, 80}}));
}

// Every cell of the model shown with its row's own character, so a moved row shows.
void showRowsAsNumbered(Console& console, CellShadow& shadow) {
  for (int row = 1; row <= Console::kRows; ++row) {
    console.moveCursor(row, 1);
    console.writeUnchecked(Text(1, static_cast<char>('A' + row - 1)));
    shadow.noteShown(row, 1, console.cell(row, 1));
  }
}

TEST(CellShadow, AScrollMovesTheShownRowsUpAndTheRowsThatCameInAreUnknown) {
  const struct {
    int rows, count;
    std::vector<int> shownFrom;  // for each model row 1-6, the row whose cell it shows (0: none)
  } cases[] = {
      {4, 1, {2, 3, 4, 0, 5, 6}},
      {4, 2, {3, 4, 0, 0, 5, 6}},
      {4, 4, {0, 0, 0, 0, 5, 6}},
      {4, 9, {0, 0, 0, 0, 5, 6}},
      {24, 1, {2, 3, 4, 5, 6, 7}},
      {0, 1, {1, 2, 3, 4, 5, 6}},    // no row of the model is on the display
      {-16, 3, {1, 2, 3, 4, 5, 6}},  // laid out below a display that shrank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows by " + std::to_string(c.count));
    Console console;
    CellShadow shadow;
    showRowsAsNumbered(console, shadow);
    shadow.shiftUp(c.rows, c.count);
    for (int row = 1; row <= 6; ++row) {
      const int from = c.shownFrom[static_cast<std::size_t>(row - 1)];
      // The model's row `row` now holds the letter of row `from`, as the display does.
      console.moveCursor(row, 1);
      console.writeUnchecked(Text(1, static_cast<char>('A' + (from == 0 ? row : from) - 1)));
      EXPECT_EQ(shadow.mustDraw(console, row, 1), from == 0) << "row " << row;
    }
    EXPECT_FALSE(shadow.mustDraw(console, 25, 1)) << "row 25 never scrolls";
  }
}

}  // namespace
}  // namespace decolor
