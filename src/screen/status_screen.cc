#include "screen/status_screen.h"

#include <array>
#include <span>
#include <string_view>

namespace decolor {

namespace {

constexpr int kBoxColumn = 20;
constexpr int kValueColumn = 42;
constexpr int kNameFieldWidth = 12;
constexpr int kTotalRow = 11;
constexpr int kNumberRow = 12;
constexpr int kNameRow = 13;
constexpr int kLineRow = 14;

constexpr int kWhite = 15;
constexpr int kLightMagenta = 13;
constexpr int kGreen = 2;
constexpr int kRed = 4;

// CP437 box-drawing characters.
constexpr char kTopLeft = '\xC9';
constexpr char kDoubleBar = '\xCD';
constexpr char kTopRight = '\xBB';
constexpr char kSide = '\xBA';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kJoinLeft = '\xC7';
constexpr char kSingleBar = '\xC4';
constexpr char kJoinRight = '\xB6';

constexpr std::size_t kInnerWidth = 39;

struct BoxRow {
  int row;
  Text text;
};

Text ruleRow(char left, char bar, char right) { return left + Text(kInnerWidth, bar) + right; }

// A box row holding a text, padded with blanks to the box's inner width.
Text textRow(std::string_view inner) {
  Text row(1, kSide);
  row += inner;
  row.resize(1 + kInnerWidth, ' ');
  return row + kSide;
}

void drawRows(Console& console, std::span<const BoxRow> rows) {
  for (const BoxRow& row : rows) {
    console.moveCursor(row.row, kBoxColumn, Location::StatusFrame);
    console.writeText(row.text);
    console.endLine();
  }
}

void drawTitleBox(Console& console) {
  const std::array<BoxRow, 4> rows{{
      {1, ruleRow(kTopLeft, kDoubleBar, kTopRight)},
      {2, textRow(" WILDCAT 3.0 COLOR CODED FILE STRIPPER")},
      {3, textRow(" " DECOLOR_HOST_NAME " edition of the DOS utility")},
      {4, ruleRow(kBottomLeft, kDoubleBar, kBottomRight)},
  }};
  drawRows(console, rows);
}

void drawStatusBox(Console& console) {
  const std::array<BoxRow, 8> rows{{
      {8, ruleRow(kTopLeft, kDoubleBar, kTopRight)},
      {9, textRow("        PROCESSING STATUS")},
      {10, ruleRow(kJoinLeft, kSingleBar, kJoinRight)},
      {kTotalRow, textRow("        Total Files:")},
      {kNumberRow, textRow("             Number:")},
      {kNameRow, textRow("               Name:")},
      {kLineRow, textRow("               Line:")},
      {15, ruleRow(kBottomLeft, kDoubleBar, kBottomRight)},
  }};
  drawRows(console, rows);
}

// Values are never blanked first: a shorter number leaves the last digits of a longer one.
void showValue(Console& console, int row, Count value, Location at) {
  console.moveCursor(row, kValueColumn, at);
  console.writeNumber(value.value());
  console.endLine();
}

}  // namespace

void showStatusFrame(Console& console, Count total) {
  console.clearScreen();
  console.setColours(kWhite, kGreen, Location::StatusFrame);
  drawTitleBox(console);
  console.setColours(kWhite, kRed, Location::StatusFrame);
  drawStatusBox(console);
  console.setColours(kLightMagenta, kRed, Location::StatusFrame);
  showValue(console, kTotalRow, total, Location::StatusFrame);
}

void showFileNumber(Console& console, Count number) {
  showValue(console, kNumberRow, number, Location::FileNumber);
}

void showFileName(Console& console, const Text& name) {
  console.moveCursor(kNameRow, kValueColumn, Location::FileName);
  console.writeText(Console::blanks(kNameFieldWidth));
  console.endLine();
  console.moveCursor(kNameRow, kValueColumn, Location::FileName);
  console.writeText(name);
  console.endLine();
}

void showLineNumber(Console& console, Count number) {
  showValue(console, kLineRow, number, Location::LineNumber);
}

}  // namespace decolor
