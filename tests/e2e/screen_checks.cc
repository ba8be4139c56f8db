/*
 * Builds the inputs for terminal tests and compares what a VirtualTerminal shows with the expected
 * status screen. Cells are read one by one as characters and colours, turned into UTF-8 text and
 * matched against box rows built once at start-up. The frame check leaves out the value fields,
 * which a separate check covers, so a test can use either alone. A screen can also be copied into
 * a model and later compared with a terminal of another size. Rows and columns count from 1, as on
 * the terminal.
 */
#include "screen_checks.h"

#include <termios.h>

#include <gtest/gtest.h>

#include "base/cp437.h"

namespace decolor::testing {
namespace {

// The first `count` characters of a UTF-8 text.
std::string firstCells(const std::string& utf8, int count) {
  // Cuts by code point, not by byte: a border character such as U+2551 takes three bytes in UTF-8,
  // so a byte cut would land in the wrong column. A count past the end gives the whole text.
  std::string out;
  for (char32_t c : decodeUtf8(utf8).value().substr(0, static_cast<std::size_t>(count)))
    appendUtf8(out, c);
  return out;
}

// A value field of the status box (columns 42-59) holding `value` and blanks.
std::string field(const std::string& value) { return value + std::string(18 - value.size(), ' '); }

// Compared member by member; only the four flag words and the control characters count.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

}  // namespace

std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::string boxRow(const char* left, const char* fill, const char* right) {
  return left + repeat(fill, 39) + right;
}

// These two must stay above kStatusBox, which copies them: within one source file, such objects
// are initialized in the order they are defined. Each is 1 + 39 + 1 = 41 cells, columns 20 to 60.
const std::string kBoxTop = boxRow("\u2554", "\u2550", "\u2557");
const std::string kBoxBottom = boxRow("\u255A", "\u2550", "\u255D");

namespace {

// The status box as drawn, before any value is written (rows 8-15, columns 20-60).
const std::vector<std::string> kStatusBox = {
    kBoxTop,
    "\u2551        PROCESSING STATUS              \u2551",
    boxRow("\u255F", "\u2500", "\u2562"),
    "\u2551        Total Files:                   \u2551",
    "\u2551             Number:                   \u2551",
    "\u2551               Name:                   \u2551",
    "\u2551               Line:                   \u2551",
    kBoxBottom,
};

}  // namespace

PtyOptions utf8Terminal(int rows, int columns) {
  PtyOptions options;
  options.rows = rows;
  options.columns = columns;
  // A list that isn't empty replaces the test's own environment, so TERM has to be named here too.
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm", "PATH=/usr/bin:/bin"};
  return options;
}

std::vector<std::string> command(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), DECOLOR_PROGRAM);
  return arguments;
}

std::string cells(const VirtualTerminal& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) appendUtf8(text, screen.character(row, c));
  return text;
}

std::string trimmedRow(const VirtualTerminal& screen, int row) {
  std::string text = screen.rowText(row);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

void expectColours(const VirtualTerminal& screen, int row, int column, int length, int foreground,
                   int background) {
  for (int c = column; c < column + length; ++c) {
    EXPECT_EQ(screen.foreground(row, c), foreground) << "row " << row << " column " << c;
    EXPECT_EQ(screen.background(row, c), background) << "row " << row << " column " << c;
  }
}

void expectTerminalGivenBack(const PtySession& session) {
  EXPECT_TRUE(session.screen().cursorVisible());
  EXPECT_TRUE(session.echoOn());
  EXPECT_TRUE(sameModes(session.modes(), session.startModes())) << "the terminal's modes";
}

void expectPromptRow(const VirtualTerminal& screen, int row) {
  EXPECT_EQ(screen.rowText(row), std::string(static_cast<std::size_t>(screen.columns()), ' '))
      << "row " << row;
  expectColours(screen, row, 1, screen.columns(), kDefault, kDefault);
}

void expectStatusFrame(const VirtualTerminal& screen) {
  EXPECT_EQ(cells(screen, 1, 20, 41), kBoxTop);
  EXPECT_EQ(cells(screen, 2, 20, 41), "\u2551 WILDCAT 3.0 COLOR CODED FILE STRIPPER \u2551");
  EXPECT_EQ(cells(screen, 4, 20, 41), kBoxBottom);
  for (int row = 1; row <= 4; ++row) expectColours(screen, row, 20, 41, kWhite, kGreen);
  for (int row = 8; row <= 15; ++row) {
    const std::string& expected = kStatusBox[static_cast<std::size_t>(row - 8)];
    // The value rows are compared around their fields: 22 cells of border and label (columns
    // 20-41), then the right border in column 60. Row 11 is entry 3 of kStatusBox, the total.
    if (row >= 11 && row <= 14) {
      EXPECT_EQ(cells(screen, row, 20, 22), firstCells(expected, 22)) << "row " << row;
      EXPECT_EQ(cells(screen, row, 60, 1), "\u2551") << "row " << row;
    } else {
      EXPECT_EQ(cells(screen, row, 20, 41), expected) << "row " << row;
    }
    expectColours(screen, row, 20, 22, kWhite, kRed);
  }
  for (int row : {5, 6, 7, 16, 20, 25}) {
    // A shown cursor marks the prompt's row, which has the terminal's own colours and would fail
    // the light grey on black check below.
    if (screen.cursorVisible() && row == screen.cursorRow()) {
      expectPromptRow(screen, row);
      continue;
    }
    EXPECT_EQ(screen.rowText(row).substr(0, 80), std::string(80, ' ')) << "row " << row;
    expectColours(screen, row, 1, 80, kLightGrey, kBlack);
  }
  for (int row = 1; row <= 15; ++row) expectColours(screen, row, 1, 19, kLightGrey, kBlack);
}

void expectStatusFields(const VirtualTerminal& screen, const std::string& total,
                        const std::string& number, const std::string& name,
                        const std::string& line) {
  // Each value may be at most 18 bytes long, as field() subtracts its size from 18 without a sign.
  // "12" is compared as "12" and 16 blanks, so leftovers of a longer earlier value are noticed.
  EXPECT_EQ(cells(screen, 11, 42, 18), field(total)) << "files in all";
  EXPECT_EQ(cells(screen, 12, 42, 18), field(number)) << "the file's number";
  EXPECT_EQ(cells(screen, 13, 42, 18), field(name)) << "the file's name";
  EXPECT_EQ(cells(screen, 14, 42, 18), field(line)) << "the line number";
}

DisplayFile numberedLines(int count) {
  DisplayFile file;
  for (int i = 1; i <= count; ++i) {
    file.bytes += "@0F@line @1E@" + std::to_string(i) + "\r\n";
    file.copy += "line " + std::to_string(i) + "\r\n";
  }
  return file;
}

ScreenShot shotOf(const VirtualTerminal& screen) {
  ScreenShot shot{};
  // The screen must have at least 25 rows and 80 columns; anything beyond is not kept.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      shot.cells[row - 1][column - 1] = {screen.character(row, column),
                                         screen.foreground(row, column),
                                         screen.background(row, column)};
    }
  }
  return shot;
}

void expectWindowOnto(const VirtualTerminal& screen, const ScreenShot& model, int origin,
                      int freshRows) {
  for (int row = 1; row <= screen.rows(); ++row) {
    // The origin may be below 1 when the model's top has scrolled off: with origin 0, terminal row
    // 1 shows model row 2.
    const int modelRow = row - origin + 1;
    for (int column = 1; column <= screen.columns(); ++column) {
      ScreenShot::Shown expected{U' ', kLightGrey, kBlack};
      const bool promptRow = screen.cursorVisible() && row == screen.cursorRow();
      // This test comes first because fresh rows and the prompt's row override the model. With 24
      // rows and freshRows 1, only row 24 counts as fresh.
      if (row > screen.rows() - freshRows || promptRow) {
        expected = {U' ', kDefault, kDefault};
      } else if (modelRow >= 1 && modelRow <= 25 && column <= 80) {
        expected = model.cells[modelRow - 1][column - 1];
      }
      // ASSERT leaves this function at the first wrong cell, so one shifted row doesn't report
      // thousands of cells; the calling test goes on.
      ASSERT_EQ(screen.character(row, column), expected.character)
          << "row " << row << " column " << column;
      ASSERT_EQ(screen.foreground(row, column), expected.foreground)
          << "row " << row << " column " << column;
      ASSERT_EQ(screen.background(row, column), expected.background)
          << "row " << row << " column " << column;
    }
  }
}

}  // namespace decolor::testing
