#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "screen/help_screen.h"
#include "screen/status_screen.h"
#include "virtual_terminal.h"

namespace decolor {
namespace {

using testing::VirtualTerminal;

// The palette index a terminal shows for a PC colour: PC order is not ANSI order.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The low four bits are the colour, and 8 to 15 are the bright half, which keeps its offset while
// the hue is reordered: 0x0E is 14, so 8 + kAnsiOfPc[6] = 11.
int shownForeground(std::uint8_t attribute) {
  const int pc = attribute & 0x0F;
  return pc < 8 ? kAnsiOfPc[pc] : 8 + kAnsiOfPc[pc - 8];
}

// Only bits 4 to 6 are the background, since the top bit is blink: 0x8F gives 0, and 0x1C gives PC
// 1, which is ANSI 4.
int shownBackground(std::uint8_t attribute) { return kAnsiOfPc[(attribute >> 4) & 7]; }

// Checks every cell of the terminal: where it shows a model cell (model row r on terminal row
// originRow + r - 1), that cell; everywhere else a blank in the colours of the model's last clear.
void expectShowsModel(const VirtualTerminal& screen, const Console& console, int originRow = 1) {
  for (int shownRow = 1; shownRow <= screen.rows(); ++shownRow) {
    // With origin -4, terminal row 1 shows model row 6 and terminal row 10 shows model row 15.
    const int row = shownRow - originRow + 1;
    for (int column = 1; column <= screen.columns(); ++column) {
      const bool inModel = row >= 1 && row <= Console::kRows && column <= Console::kColumns;
      const Cell cell = inModel ? console.cell(row, column) : Cell{' ', console.clearAttribute()};
      ASSERT_EQ(screen.character(shownRow, column), cp437ToUnicode(cell.character))
          << "terminal row " << shownRow << " column " << column;
      ASSERT_EQ(screen.foreground(shownRow, column), shownForeground(cell.attribute))
          << "terminal row " << shownRow << " column " << column;
      ASSERT_EQ(screen.background(shownRow, column), shownBackground(cell.attribute))
          << "terminal row " << shownRow << " column " << column;
      ASSERT_EQ(screen.blink(shownRow, column), (cell.attribute & 0x80) != 0)
          << "terminal row " << shownRow << " column " << column;
    }
  }
}

// Fills every cell of the terminal with the user's text, in the terminal's own colours.
void fillWithShellText(VirtualTerminal& screen) {
  for (int row = 1; row <= screen.rows(); ++row) {
    std::string line = "shell " + std::to_string(row) + " ";
    while (static_cast<int>(line.size()) < screen.columns()) line += "text ";
    // The loop may overshoot the width, so the line is cut to exactly one row.
    line.resize(static_cast<std::size_t>(screen.columns()));
    // Each row is addressed by its own cursor move, so filling the terminal needs no line breaks
    // that could scroll it.
    screen.feed("\x1b[" + std::to_string(row) + ";1H" + line);
  }
}

// Random console operations with refreshes in between, always including a clear.
void runRandomOperations(Console& console, TerminalRenderer& renderer, VirtualTerminal& screen,
                         unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // The 200 steps are sure to reach this one. Without a clear, cells the model never wrote would
  // still show the shell's text, and comparing the whole screen with the model would fail.
  const int clearAt = pick(0, 50);
  for (int step = 0; step < 200; ++step) {
    if (step == clearAt || pick(0, 99) < 2) console.clearScreen();
    switch (pick(0, 3)) {
      case 0: console.setColours(pick(0, 31), pick(0, 15)); break;
      case 1: console.moveCursor(pick(1, Console::kRows), pick(1, Console::kColumns)); break;
      case 2: {
        // Up to 100 bytes, more than the 80 columns of a row, and of every value, so control bytes
        // must come out as glyphs too.
        Text text(static_cast<std::size_t>(pick(0, 100)), ' ');
        for (char& byte : text) byte = static_cast<char>(pick(0, 255));
        console.writeUnchecked(text);
        break;
      }
      default: console.endLine();
    }
    // Refreshing on about three steps in ten lets several writes, scrolls and clears pile up, so
    // the renderer must also get their combined effect right.
    if (pick(0, 9) < 3) screen.feed(renderer.refresh(console));
  }
}

// Without colours the boxes are reversed and the values in them bold, unlike their labels.
TEST(TerminalRenderer, WithoutColoursTheValuesStandApartFromTheLabels) {
  const struct {
    std::uint8_t attribute;
    const char* bytes;
  } cases[] = {
      {0x07, "\x1b[0;0;0m"},    // light grey on black: plain
      {0x4F, "\x1b[0;0;7m"},    // a label, white on red: reversed
      {0x4D, "\x1b[0;1;7m"},    // a value, light magenta on red: reversed and bold
      {0x2F, "\x1b[0;0;7m"},    // the title, white on green
      {0x08, "\x1b[0;0;0m"},    // dark grey on black
      {0x8E, "\x1b[0;1;0;5m"},  // blinking yellow on black
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selectGraphicRendition(c.attribute, ColourSupport::Monochrome), c.bytes)
        << static_cast<int>(c.attribute);
  }
}

TEST(TerminalRenderer, PcColoursBecomeExplicitAnsiColours) {
  const struct {
    std::uint8_t attribute;
    int foreground;
    int background;
    bool blink;
  } cases[] = {
      {0x07, 7, 0, false},   // light grey on black, the start colours
      {0x01, 4, 0, false},   // PC 1 blue is ANSI 4
      {0x04, 1, 0, false},   // PC 4 red is ANSI 1
      {0x06, 3, 0, false},   // brown
      {0x03, 6, 0, false},   // cyan
      {0x08, 8, 0, false},   // dark grey: bright black
      {0x0E, 11, 0, false},  // yellow: bright brown
      {0x0F, 15, 0, false},  // white
      {0x2F, 15, 2, false},  // the title box
      {0x4F, 15, 1, false},  // the status box
      {0x4D, 13, 1, false},  // the values
      {0x1C, 9, 4, false},   // light red on blue
      {0x60, 0, 3, false},   // black on brown
      {0x8F, 15, 0, true},   // blinking white
      {0xF0, 0, 7, true},
  };
  for (const auto& c : cases) {
    VirtualTerminal screen(1, 1);
    screen.feed(selectGraphicRendition(c.attribute) + "x");
    EXPECT_EQ(screen.foreground(1, 1), c.foreground) << std::hex << int(c.attribute);
    EXPECT_EQ(screen.background(1, 1), c.background) << std::hex << int(c.attribute);
    EXPECT_EQ(screen.blink(1, 1), c.blink) << std::hex << int(c.attribute);
  }
  EXPECT_EQ(selectGraphicRendition(0x07), "\x1b[0;37;40m");
  // The leading 0 resets the earlier attributes, so a blink cannot carry over to the next colours.
  // Bright foregrounds count from 90: the yellow of 0x8E is 90 + 3, and its blink bit adds the 5.
  EXPECT_EQ(selectGraphicRendition(0x8E), "\x1b[0;93;40;5m");
}

TEST(TerminalRenderer, RandomScreensAreReproducedExactly) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Console console(kRelativeStart.row, kRelativeStart.column);
    VirtualTerminal screen(25, 80);
    screen.feed("what the shell showed before\r\n\x1b[23;1H");
    TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    runRandomOperations(console, renderer, screen, seed);
    screen.feed(renderer.handOver(&console));
    expectShowsModel(screen, console);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorRow(), console.cursorRow());
    EXPECT_EQ(screen.cursorColumn(), console.cursorColumn());
  }
}

TEST(TerminalRenderer, TheProgramsScreensAreReproducedExactly) {
  {
    SCOPED_TRACE("status screen, refreshed now and then");
    Console console(25, 1);
    VirtualTerminal screen(25, 80);
    TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    showStatusFrame(console, Count(2));
    showFileNumber(console, Count(1));
    showFileName(console, "LONGNAME.TXT");
    for (int line = 1; line <= 123; ++line) {
      showLineNumber(console, Count(line));
      if (line % 10 == 0) screen.feed(renderer.refresh(console));
    }
    showFileNumber(console, Count(2));
    showFileName(console, "B.TXT");
    showLineNumber(console, Count(1));
    screen.feed(renderer.handOver(&console));
    expectShowsModel(screen, console);
    EXPECT_EQ(screen.character(1, 20), U'\u2554');
    EXPECT_EQ(screen.background(1, 20), 2);
    EXPECT_EQ(screen.rowText(14).substr(0, 19), std::string(19, ' '));
    EXPECT_EQ(screen.cursorRow(), 15);
    EXPECT_EQ(screen.cursorColumn(), 1);
  }
  {
    SCOPED_TRACE("help screen over a full screen of text");
    Console console(25, 1);
    VirtualTerminal screen(25, 80);
    fillWithShellText(screen);
    TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    showHelp(console);
    screen.feed(renderer.handOver(&console));
    expectShowsModel(screen, console);
    EXPECT_EQ(screen.rowText(1).substr(25, 20), "WELCOME TO DECOLOR!!");
    EXPECT_EQ(screen.cursorRow(), console.cursorRow());
    EXPECT_EQ(screen.cursorColumn(), console.cursorColumn());
  }
}

TEST(TerminalRenderer, SendsOnlyWhatChanged) {
  Console console;
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
  console.setColours(13, 4);
  console.clearScreen();
  EXPECT_FALSE(renderer.refresh(console).empty());
  EXPECT_EQ(renderer.refresh(console), "");

  console.moveCursor(14, 43);
  EXPECT_EQ(renderer.refresh(console), "") << "the hidden cursor is not followed";

  // Near changes are one run; the unchanged cells between them are sent again.
  console.writeUnchecked("12");
  console.moveCursor(14, 47);
  console.writeUnchecked("9");
  EXPECT_EQ(renderer.refresh(console), "\x1b[14;43H12  9");

  // Far changes are two runs; colours are sent only when they change.
  console.moveCursor(3, 1);
  console.writeUnchecked("A");
  console.setColours(7, 0);
  console.moveCursor(3, 60);
  console.writeUnchecked("B");
  EXPECT_EQ(renderer.refresh(console), "\x1b[3;1HA\x1b[3;60H\x1b[0;37;40mB");

  // Writing a cell with what it already holds sends nothing.
  console.moveCursor(3, 60);
  console.writeUnchecked("B");
  EXPECT_EQ(renderer.refresh(console), "");
}

TEST(TerminalRenderer, UnwrittenCellsKeepWhatTheTerminalShowed) {
  // A failed list run: the report lands under the command line, nothing else is touched.
  VirtualTerminal screen(25, 80);
  screen.feed("$ decolor @missing.lst\r\nsecond line of the shell");
  // Older text where the report goes, not known to the program: what it does not write stays.
  screen.feed("\x1b[3;1H" + std::string(40, 'x') + "\x1b[2;25H");
  Console console(kRelativeStart.row, kRelativeStart.column);
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
  screen.feed(renderer.begin());
  console.endLine();
  console.writeUnchecked("Error 53  at pgm-ctr: 110 ");
  screen.feed(renderer.handOver(&console));

  EXPECT_EQ(screen.rowText(1).substr(0, 22), "$ decolor @missing.lst");
  EXPECT_EQ(screen.rowText(2).substr(0, 24), "second line of the shell");
  EXPECT_EQ(screen.rowText(3).substr(0, 40), "Error 53  at pgm-ctr: 110 " + std::string(14, 'x'))
      << "every cell written is sent, the trailing blank too";
  for (int column = 1; column <= 26; ++column) {
    EXPECT_EQ(screen.foreground(3, column), 7) << column;
    EXPECT_EQ(screen.background(3, column), 0) << column;
  }
  EXPECT_EQ(screen.foreground(1, 1), -1) << "the shell's colours are not touched";
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 27);
}

// Before the first clear the renderer knows only that the terminal's cursor is the model's start:
// a report after a line break goes to the row below it, the terminal scrolling as a whole at its
// last row, and a report longer than a row goes on on the next, as on the PC.
TEST(TerminalRenderer, BeforeTheFirstClearItDrawsBelowTheTerminalsCursor) {
  const struct {
    const char* name;
    TerminalSize size;
    int cursorRow;
    int reportLength;
  } cases[] = {
      {"mid-screen", {25, 80}, 10, 26},
      {"on the last row", {25, 80}, 25, 26},
      {"two rows, mid-screen", {25, 80}, 10, 100},
      {"two rows, on the last row", {25, 80}, 25, 100},
      {"two rows, next to last", {25, 80}, 24, 100},
      {"wide and tall", {50, 132}, 49, 100},
      {"small", {10, 40}, 10, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal screen(c.size.rows, c.size.columns);
    fillWithShellText(screen);
    screen.feed("\x1b[" + std::to_string(c.cursorRow) + ";5H");
    std::vector<std::string> expected;
    for (int row = 1; row <= c.size.rows; ++row) expected.push_back(screen.rowText(row));
    // A line break on the terminal: down a row, or the whole terminal up one at its last row.
    int row = c.cursorRow;
    const auto lineBreak = [&] {
      if (row < c.size.rows) return ++row;
      expected.erase(expected.begin());
      expected.emplace_back(static_cast<std::size_t>(c.size.columns), ' ');
      return row;
    };
    std::string report;
    for (int i = 0; i < c.reportLength; ++i) report += static_cast<char>('A' + i % 26);
    for (int start = 0; start < c.reportLength; start += Console::kColumns) {
      lineBreak();
      // A row of its own after a wrap, where the model's scroll blanked it.
      std::string shown = report.substr(static_cast<std::size_t>(start), Console::kColumns);
      if (start > 0) shown.resize(Console::kColumns, ' ');
      expected[static_cast<std::size_t>(row - 1)].replace(
          0, shown.size(),
          shown.substr(
              0, std::min<std::size_t>(shown.size(), static_cast<std::size_t>(c.size.columns))));
    }
    lineBreak();

    Console console(kRelativeStart.row, kRelativeStart.column);
    TerminalRenderer renderer(c.size, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    console.endLine();
    console.writeUnchecked(report);
    screen.feed(renderer.finish(&console));
    for (int shown = 1; shown <= c.size.rows; ++shown) {
      EXPECT_EQ(screen.rowText(shown), expected[static_cast<std::size_t>(shown - 1)])
          << "row " << shown;
    }
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), 1);
  }
}

// The user's text on every terminal row, in the shell's own colours.
std::string shellLine(int row) { return "shell line " + std::to_string(row); }

// The terminal's cursor on its last row: the model's rows reach below it, and the model's scroll
// scrolls the whole terminal, the cells drawn before it and the user's text alike.
TEST(TerminalRenderer, CellsShownBeforeAScrollMoveWithTheUsersText) {
  VirtualTerminal screen(25, 80);
  for (int row = 1; row <= 25; ++row)
    screen.feed("\x1b[" + std::to_string(row) + ";1H" + shellLine(row));
  Console console(kRelativeStart.row, kRelativeStart.column);
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
  screen.feed(renderer.begin());
  console.writeUnchecked("X");
  screen.feed(renderer.refresh(console));
  console.moveCursor(25, 1);
  console.endLine();
  console.writeUnchecked("Y");
  screen.feed(renderer.handOver(&console));
  EXPECT_EQ(screen.rowText(22).substr(0, 14), "shell line 24 ") << "untouched text is not blanked";
  EXPECT_EQ(screen.rowText(23).substr(0, 14), "Xhell line 25 ");
  EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.rowText(25), "Y" + std::string(79, ' '));
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(TerminalRenderer, AClearClearsTheWholeTerminalInItsColours) {
  const struct {
    const char* name;
    TerminalSize size;
    int foreground, background;
  } cases[] = {
      {"80x25", {25, 80}, 7, 0},   {"100x40", {40, 100}, 7, 0},
      {"132x50", {50, 132}, 7, 0}, {"132x50, cleared in red", {50, 132}, 15, 4},
      {"40x10", {10, 40}, 7, 0},   {"80x23, cleared in blue", {23, 80}, 15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal screen(c.size.rows, c.size.columns);
    fillWithShellText(screen);
    Console console(kRelativeStart.row, kRelativeStart.column);
    TerminalRenderer renderer(c.size, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    console.endLine();
    console.writeUnchecked("before the clear");
    screen.feed(renderer.refresh(console));
    console.setColours(c.foreground, c.background);
    console.clearScreen();
    console.setColours(14, 1);
    console.moveCursor(3, 70);
    console.writeUnchecked("over the edge of the model");
    screen.feed(renderer.handOver(&console));
    expectShowsModel(screen, console);
  }
}

TEST(TerminalRenderer, SmallerAndOddTerminalsShowAWindowAroundTheCursor) {
  const TerminalSize sizes[] = {{24, 80}, {23, 80}, {10, 40}, {20, 60}, {1, 1}, {3, 200}, {60, 40}};
  for (const TerminalSize size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    for (unsigned seed = 1; seed <= 5; ++seed) {
      Console console(std::min(size.rows, 25), 1);
      VirtualTerminal screen(size.rows, size.columns);
      TerminalRenderer renderer(size, GlyphEncoding::Utf8);
      screen.feed(renderer.begin());
      runRandomOperations(console, renderer, screen, seed);
      screen.feed(renderer.handOver(&console));
      // The cursor is shown on its model row, which the window must keep in view.
      const int origin = screen.cursorRow() - console.cursorRow() + 1;
      EXPECT_EQ(origin, size.rows >= 25 ? 1 : std::clamp(origin, size.rows - 24, 1));
      expectShowsModel(screen, console, origin);
      EXPECT_EQ(screen.cursorColumn(), std::min(console.cursorColumn(), size.columns));
    }
  }
}

// The terminal rows that `bytes` erase whole in the terminal's own colours before they write on
// them; nothing when a row is written on before it is erased.
std::vector<int> rowsErasedFirst(std::string_view bytes, int rows) {
  std::vector<bool> erased(static_cast<std::size_t>(rows) + 1, false);
  int row = 0;
  bool defaultColours = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') {
      if (row < 1 || row > rows || !erased[static_cast<std::size_t>(row)]) return {};
      continue;
    }
    const std::size_t end = bytes.find_first_of("HmK", i);
    const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
    if (bytes[end] == 'H') row = std::stoi(std::string(parameters));
    if (bytes[end] == 'm') defaultColours = parameters == "0";
    if (bytes[end] == 'K' && parameters == "2" && defaultColours && row >= 1 && row <= rows) {
      erased[static_cast<std::size_t>(row)] = true;
    }
    i = end;
  }
  std::vector<int> erasedRows;
  for (int r = 1; r <= rows; ++r) {
    if (erased[static_cast<std::size_t>(r)]) erasedRows.push_back(r);
  }
  return erasedRows;
}

TEST(TerminalRenderer, AResizeShowsTheWholeModelLaidOutForTheNewSize) {
  const struct {
    TerminalSize size;
    int origin;  // the window after it: the model's cursor is on row 15
  } resizes[] = {{{10, 40}, -4}, {{50, 132}, 1}, {{24, 80}, 1},
                 {{23, 80}, 1},  {{40, 100}, 1}, {{25, 80}, 1}};
  Console console(25, 1);
  VirtualTerminal screen(25, 80);
  fillWithShellText(screen);
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
  screen.feed(renderer.begin());
  showStatusFrame(console, Count(3));
  showFileNumber(console, Count(1));
  showFileName(console, "MENU.BBS");
  screen.feed(renderer.refresh(console));
  int line = 0;
  for (const auto& resize : resizes) {
    SCOPED_TRACE(std::to_string(resize.size.columns) + "x" + std::to_string(resize.size.rows));
    // What a terminal keeps of its cells over a resize is its own affair.
    screen.feed("\x1b[1;1Hleft over\x1b[20;70Hby the resize");
    screen.resize(resize.size.rows, resize.size.columns);
    renderer.resize(resize.size);
    showLineNumber(console, Count(line += 100));
    const std::string bytes = renderer.refresh(console);
    screen.feed(bytes);
    expectShowsModel(screen, console, resize.origin);
    // A terminal that rewrapped its rows for the new size keeps no mark of it.
    std::vector<int> everyRow(static_cast<std::size_t>(resize.size.rows));
    std::iota(everyRow.begin(), everyRow.end(), 1);
    EXPECT_EQ(rowsErasedFirst(bytes, resize.size.rows), everyRow);
  }
}

// A whole single-file run's screen: the cursor ends on row 15.
void statusRun(Console& console) {
  showStatusFrame(console, Count(1));
  showFileNumber(console, Count(1));
  showFileName(console, "MENU.BBS");
  showLineNumber(console, Count(3));
}

TEST(TerminalRenderer, TheRunsLastBytesPutThePromptBelowTheLowestRowWritten) {
  const struct {
    const char* name;
    TerminalSize size;
    void (*screen)(Console&);
    int cursorRow;    // on the terminal afterwards, in column 1
    int rowAbove;     // the model row shown on the row above it: the lowest written
    int originAfter;  // the terminal row of model row 1 afterwards
  } cases[] = {
      {"status screen", {25, 80}, statusRun, 16, 15, 1},
      {"a break with the cursor in the box",
       {25, 80},
       [](Console& c) {
         statusRun(c);
         c.moveCursor(13, 42);
       },
       16,
       15,
       1},
      {"a break with the cursor on an empty row below",
       {25, 80},
       [](Console& c) {
         statusRun(c);
         c.moveCursor(20, 1);
       },
       16,
       15,
       1},
      {"help screen", {25, 80}, [](Console& c) { showHelp(c); }, 25, 24, 1},
      {"status screen on 132x50", {50, 132}, statusRun, 16, 15, 1},
      {"cursor on the last row: the terminal scrolls",
       {25, 80},
       [](Console& c) {
         c.clearScreen();
         c.moveCursor(25, 1);
         c.writeUnchecked("last");
       },
       25,
       25,
       0},
      {"status screen on 40x10: the window's last row scrolls", {10, 40}, statusRun, 10, 15, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Console console(25, 1);
    VirtualTerminal screen(c.size.rows, c.size.columns);
    TerminalRenderer renderer(c.size, GlyphEncoding::Utf8);
    screen.feed(renderer.begin());
    c.screen(console);
    screen.feed(renderer.finish(&console));
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(c.rowAbove, console.lowestShownRow());
    for (int row = 1; row < c.cursorRow; ++row) {
      const int modelRow = row - c.originAfter + 1;
      for (int column = 1; column <= std::min(c.size.columns, 80); ++column) {
        ASSERT_EQ(screen.character(row, column),
                  cp437ToUnicode(console.cell(modelRow, column).character))
            << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(screen.rowText(c.cursorRow).find_first_not_of(' '), std::string::npos)
        << "the prompt's row is free";
  }
}

TEST(TerminalRenderer, AsciiTerminalsGetStandIns) {
  Console console;
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Ascii);
  console.clearScreen();
  console.writeUnchecked("\xC9\xCD\xBB\xBA\xC4\xDB caf\x82");
  const std::string out = renderer.refresh(console);
  for (char byte : out) ASSERT_LT(static_cast<unsigned char>(byte), 0x80);
  VirtualTerminal screen(25, 80);
  screen.feed(out);
  EXPECT_EQ(screen.rowText(1).substr(0, 11), "+=+|-# cafe");
}

TEST(TerminalRenderer, HandingOverShowsTheCursorAndTakingBackHidesIt) {
  VirtualTerminal screen(25, 80);
  TerminalRenderer renderer({25, 80}, GlyphEncoding::Utf8);
  screen.feed(renderer.begin());
  EXPECT_FALSE(screen.cursorVisible());
  EXPECT_EQ(renderer.handOver(nullptr), "\x1b[0m\x1b[?25h") << "no model: the cursor stays put";

  Console console;
  console.clearScreen();
  console.moveCursor(5, 9);
  screen.feed(renderer.handOver(&console));
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 9);
  screen.feed("whatever the shell writes");
  screen.feed(renderer.begin());
  EXPECT_FALSE(screen.cursorVisible());
  console.writeUnchecked("Z");
  screen.feed(renderer.refresh(console));
  EXPECT_EQ(screen.character(5, 9), U'Z') << "the cursor is placed again after a hand-over";
}

}  // namespace
}  // namespace decolor
