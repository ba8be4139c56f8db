/*
 * Draws the status box with showStatusFrame, writes a file number, name or line number into it,
 * and reads characters, attributes and cursor back. Each test draws the frame before it writes a
 * value, because the values go into fields beside the frame's labels. A new value replaces only
 * part of an older one, so several tests write a long value first and a short one after it to pin
 * down what stays.
 */
#include "screen/status_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/run_error.h"
#include "screen_fixture.h"

namespace decolor {
namespace {

constexpr std::uint8_t kTitle = 0x2F;   // white on green
constexpr std::uint8_t kStatus = 0x4F;  // white on red
constexpr std::uint8_t kValue = 0x4D;   // light magenta on red

// One corner, 39 bars and one corner make 41 characters, which fill columns 20 to 60.
const std::string kTop = "\xC9" + std::string(39, '\xCD') + "\xBB";
const std::string kBottom = "\xC8" + std::string(39, '\xCD') + "\xBC";

// One expected row of the box: the screen row counted from 1, the 41 bytes for columns 20 to 60,
// and the one attribute they share.
struct FrameRow {
  int row;
  std::string text;
  std::uint8_t attribute;
};

// Row 3 is the credit line; its wording is free, so it is checked for its form only.
const std::array<FrameRow, 11> kFrame{{
    {1, kTop, kTitle},
    {2, "\xBA WILDCAT 3.0 COLOR CODED FILE STRIPPER \xBA", kTitle},
    {4, kBottom, kTitle},
    {8, kTop, kStatus},
    {9, "\xBA        PROCESSING STATUS              \xBA", kStatus},
    {10, "\xC7" + std::string(39, '\xC4') + "\xB6", kStatus},
    {11, "\xBA        Total Files:                   \xBA", kStatus},
    {12, "\xBA             Number:                   \xBA", kStatus},
    {13, "\xBA               Name:                   \xBA", kStatus},
    {14, "\xBA               Line:                   \xBA", kStatus},
    {15, kBottom, kStatus},
}};

class StatusScreenTest : public ::testing::Test {
 protected:
  // The value field of a row, columns 42 up to the right border and one column beyond.
  std::string field(int row) const { return rowText(console, row).substr(41, 20); }
  // What a field shows: the text, the rest of the box row up to its border, one blank beyond.
  static std::string boxField(std::string text) {
    // 18 characters fill columns 42 to 59; the border at 60 and the blank at 61 bring the text to
    // the 20 that field() returns.
    text.resize(18, ' ');
    return text + "\xBA ";
  }

  Console console{22, 7};
};

TEST_F(StatusScreenTest, LabelsEndWithTheirColonsAtColumn40) {
  showStatusFrame(console, Count(1));
  struct Label {
    int row;
    const char* text;
    int column;  // where the text begins
  };
  // Each label's start plus its length puts the colon at column 40: "Total Files:" has 12
  // characters from 29, "Name:" has 5 from 36.
  const Label labels[] = {
      {9, "PROCESSING STATUS", 29},
      {11, "Total Files:", 29},
      {12, "Number:", 34},
      {13, "Name:", 36},
      {14, "Line:", 36},
  };
  for (const Label& label : labels) {
    // find() counts from 0 and columns from 1. A label that is not there gives npos, which wraps
    // to 0 here and so matches no column.
    EXPECT_EQ(rowText(console, label.row).find(label.text) + 1,
              static_cast<std::size_t>(label.column))
        << label.text;
  }
  // Rows 5 to 7 are left out because they are the gap between the two boxes.
  for (int row : {1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15}) {
    EXPECT_NE(console.cell(row, 20).character, ' ') << "left border on row " << row;
    EXPECT_NE(console.cell(row, 60).character, ' ') << "right border on row " << row;
    EXPECT_EQ(console.cell(row, 19).character, ' ') << "nothing left of the box on row " << row;
    EXPECT_EQ(console.cell(row, 61).character, ' ') << "nothing right of the box on row " << row;
  }
}

TEST_F(StatusScreenTest, FrameMatchesTheLayoutCellByCell) {
  // Text already on screen makes the comparison fail unless drawing the frame clears it.
  console.writeText("left over from the shell");
  showStatusFrame(console, Count(1));

  // Cells that are not filled in below keep Cell's default value, which is what the console must
  // show outside the boxes.
  std::array<std::array<Cell, 80>, 25> expected{};
  for (const FrameRow& row : kFrame) {
    for (int i = 0; i < 41; ++i) {
      expected[row.row - 1][19 + i] = Cell{static_cast<std::uint8_t>(row.text[i]), row.attribute};
    }
  }
  for (int column = 20; column <= 60; ++column) {
    // The character is taken from the console itself, so for row 3 this test checks only the
    // colour; CreditLineHasTheBoxForm looks at the characters.
    expected[2][column - 1] = Cell{console.cell(3, column).character, kTitle};
  }
  // A number is shown with a blank on both sides, so 1 takes columns 42 to 44, which are indexes
  // 41 to 43.
  const std::string total = " 1 ";
  for (int i = 0; i < 3; ++i)
    expected[10][41 + i] = Cell{static_cast<std::uint8_t>(total[i]), kValue};

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(console.cell(row, column), expected[row - 1][column - 1]) << row << "," << column;
    }
  }
  EXPECT_EQ(console.cursorRow(), 12);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.attribute(), kValue);
  EXPECT_TRUE(console.cleared());
}

TEST_F(StatusScreenTest, CreditLineHasTheBoxForm) {
  showStatusFrame(console, Count(0));
  const std::string credit = rowText(console, 3).substr(19, 41);
  EXPECT_EQ(credit.front(), '\xBA');
  EXPECT_EQ(credit.back(), '\xBA');
  const std::string inner = credit.substr(1, 39);
  EXPECT_NE(inner, std::string(39, ' '));
  for (char byte : inner) {
    const auto code = static_cast<std::uint8_t>(byte);
    EXPECT_TRUE(code >= 32 && code != 127) << static_cast<int>(code);
  }
}

TEST_F(StatusScreenTest, TotalIsShownInTheNumberForm) {
  showStatusFrame(console, Count(0));
  EXPECT_EQ(field(11), boxField(" 0"));
  showStatusFrame(console, Count(16777216));
  EXPECT_EQ(field(11), boxField(" 16777216"));
  // " 16777216 " is ten characters, columns 42 to 51. Its last blank looks like the box's own
  // blanks, so only the attribute shows that it was written.
  for (int column = 42; column <= 51; ++column)
    EXPECT_EQ(console.cell(11, column).attribute, kValue);
  EXPECT_EQ(console.cell(11, 52).attribute, kStatus);
}

TEST_F(StatusScreenTest, FileAndLineNumbersAreWrittenInPlace) {
  showStatusFrame(console, Count(3));
  showFileNumber(console, Count(2));
  EXPECT_EQ(field(12), boxField(" 2"));
  EXPECT_EQ(console.cursorRow(), 13);

  showLineNumber(console, Count(123));
  EXPECT_EQ(field(14), boxField(" 123"));
  EXPECT_EQ(console.cursorRow(), 15);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(StatusScreenTest, ShorterNumberLeavesTheLastDigitsOfTheLongerOne) {
  showStatusFrame(console, Count(2));
  showLineNumber(console, Count(123));
  showLineNumber(console, Count(1));
  // " 1 " covers columns 42 to 44 only, so the 3 that " 123 " put in column 45 stays.
  EXPECT_EQ(field(14), boxField(" 1 3"));
  showLineNumber(console, Count(9));
  EXPECT_EQ(field(14), boxField(" 9 3"));
  // " 10 " is four characters long, so its closing blank reaches column 45 and removes the 3.
  showLineNumber(console, Count(10));
  EXPECT_EQ(field(14), boxField(" 10"));
}

TEST_F(StatusScreenTest, NameFieldBlanksTwelveColumns) {
  showStatusFrame(console, Count(2));
  showFileName(console, "LONGNAME.TXTXYZ");
  EXPECT_EQ(field(13), boxField("LONGNAME.TXTXYZ"));
  showFileName(console, "A.B");
  // Blanking covers columns 42 to 53, the length of "LONGNAME.TXT"; the XYZ in columns 54 to 56 is
  // beyond it and stays.
  EXPECT_EQ(field(13), boxField("A.B         XYZ"));
  for (int column = 42; column <= 56; ++column)
    EXPECT_EQ(console.cell(13, column).attribute, kValue) << column;
  EXPECT_EQ(console.cell(13, 57).attribute, kStatus);
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// A name that moves the cursor is written over the blanked field, so the cells it skips are blank.
TEST_F(StatusScreenTest, NameWithAControlByteIsWrittenOverTheBlankedField) {
  showStatusFrame(console, Count(2));
  showFileName(console, "LONGNAME.TXTXYZ");
  // The literal is split because a hex escape takes every hex digit that follows, and B is one.
  showFileName(console,
               "A\x1c"
               "B");
  EXPECT_EQ(field(13), boxField("A B         XYZ"));
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(StatusScreenTest, EmptyNameLeavesTwelveBlanks) {
  showStatusFrame(console, Count(2));
  showFileName(console, "MENU.BBS");
  showFileName(console, "");
  EXPECT_EQ(field(13), boxField(""));
  // Comparing whole cells shows that the blanks were written in the value colour, which the text
  // alone can't tell.
  for (int column = 42; column <= 53; ++column)
    EXPECT_EQ(console.cell(13, column), (Cell{' ', kValue}));
  EXPECT_EQ(console.cursorRow(), 14);
}

TEST_F(StatusScreenTest, TwentyCharacterNameOverwritesTheBorder) {
  showStatusFrame(console, Count(1));
  showFileName(console, "ABCDEFGHIJKLMNOPQRST");
  // Twenty letters from column 42 end at column 61: S replaces the border at 60 and T lands
  // outside the box, while column 62 is untouched.
  EXPECT_EQ(rowText(console, 13).substr(41, 21), "ABCDEFGHIJKLMNOPQRST ");
  EXPECT_EQ(console.cell(13, 60), (Cell{'S', kValue}));
  EXPECT_EQ(console.cell(13, 61), (Cell{'T', kValue}));
  EXPECT_EQ(console.cell(13, 62), (Cell{' ', 7}));
}

TEST_F(StatusScreenTest, NameThatDoesNotFitGoesOverTheLineRow) {
  showStatusFrame(console, Count(1));
  showLineNumber(console, Count(5));
  const std::string name(45, 'N');
  showFileName(console, name);
  // 45 characters do not fit in the 39 columns from 42 to 80, so row 13 gets only its blanks and
  // the name starts at column 1 of row 14, over the label and the number 5.
  EXPECT_EQ(field(13), boxField(""));
  EXPECT_EQ(rowText(console, 14).substr(0, 46), name + " ");
  for (int column = 1; column <= 45; ++column)
    EXPECT_EQ(console.cell(14, column).attribute, kValue);
  EXPECT_EQ(console.cell(14, 60), (Cell{0xBA, kStatus}));
  // The cursor ends below the row the name was really written on, not below row 13.
  EXPECT_EQ(console.cursorRow(), 15);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(StatusScreenTest, BreakStopsALineNumberBeforeItIsShown) {
  showStatusFrame(console, Count(1));
  showLineNumber(console, Count(41));
  console.requestBreak();
  // The pending break is raised before any character goes out, so the field still shows 41 and not
  // part of 42.
  EXPECT_THROW(showLineNumber(console, Count(42)), UserBreak);
  EXPECT_EQ(field(14), boxField(" 41"));
}

}  // namespace
}  // namespace decolor
