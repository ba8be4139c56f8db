/*
 * Runs showHelp on a console already filled with '#', then reads the rows, cursor and attributes
 * back. The usage rows are compared exactly, while the three credit rows are checked for their
 * form only.
 */
#include "screen/help_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen_fixture.h"
#include "usage_rows.h"

namespace decolor {
namespace {

// The written part of a row: everything up to its last non-blank character.
std::string written(const Console& console, int row) {
  std::string text = rowText(console, row);
  // On an all-blank row the search returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class HelpScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whatever the shell left on screen, with the cursor low down, must not show through.
    for (int row = 1; row <= 25; ++row) {
      console.moveCursor(row, 1);
      // 79 characters stop one short of the 80 columns, so no row is filled up to its edge.
      console.writeUnchecked(std::string(79, '#'));
    }
    console.moveCursor(23, 1);
  }

  Console console;
};

TEST_F(HelpScreenTest, UsageRowsFillRows1To21) {
  showHelp(console);
  for (int row = 1; row <= 21; ++row) {
    EXPECT_EQ(rowText(console, row), paddedRow(testing::kUsageRows[row - 1])) << "row " << row;
  }
}

TEST_F(HelpScreenTest, CreditRowsAreShortPlainLines) {
  showHelp(console);
  for (int row = 22; row <= 24; ++row) {
    const std::string credit = written(console, row);
    EXPECT_FALSE(credit.empty()) << row;
    EXPECT_LT(credit.size(), 80u) << row;
    for (char byte : credit) {
      const auto code = static_cast<std::uint8_t>(byte);
      EXPECT_TRUE(code >= 32 && code != 127) << "row " << row << " byte " << static_cast<int>(code);
    }
  }
}

TEST_F(HelpScreenTest, EndsAfterRow24WithoutScrolling) {
  showHelp(console);
  EXPECT_EQ(rowText(console, 25), paddedRow(""));
  EXPECT_EQ(rowText(console, 1), paddedRow(testing::kUsageRows[0]));
  EXPECT_EQ(console.cursorRow(), 24);
  // The cursor stays right behind the text: a credit of 29 characters leaves it at column 30.
  EXPECT_EQ(console.cursorColumn(), static_cast<int>(written(console, 24).size()) + 1);
  EXPECT_FALSE(console.wrapPending());
}

TEST_F(HelpScreenTest, WritesInTheColoursInForce) {
  // Foreground 14 on background 1 gives 1 * 16 + 14 = 0x1E, expected in blank cells too.
  console.setColours(14, 1);
  showHelp(console);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(console.cell(row, column).attribute, 0x1E);
  }
}

}  // namespace
}  // namespace decolor
