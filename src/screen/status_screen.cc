/*
 * Draws two fixed boxes, a title and a status panel, then overwrites single values in the panel as
 * the work goes on. The box rows are tables of ready text built at compile time; drawing the frame
 * paints them and adds the total. The later calls only move the cursor and write, setting no
 * colours of their own, so the frame has to come first: it leaves the value colours set. Each
 * write runs inside runStep with a Location of its own.
 */
#include "screen/status_screen.h"

#include <array>
#include <span>
#include <string_view>

#include "base/run_error.h"

namespace decolor {

namespace {

constexpr int kBoxColumn = 20;
// The left border is at column 20 and the labels are 20 characters long, filling columns 21 to 40;
// column 41 stays blank and values start at 42.
constexpr int kValueColumn = 42;
constexpr int kNameFieldWidth = 12;
// Shared by the labels in kStatusBox and the calls that write the values, so a label and its value
// stay on one row.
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

// With both borders a row is 41 characters wide and covers columns 20 to 60.
constexpr std::size_t kInnerWidth = 39;

// A box row: a border character, the inner characters, a border character.
using RowText = std::array<char, kInnerWidth + 2>;

constexpr RowText ruleRow(char left, char bar, char right) {
  RowText row{};
  row.fill(bar);
  row.front() = left;
  row.back() = right;
  return row;
}

// A box row holding a text, padded with blanks to the box's inner width.
constexpr RowText textRow(std::string_view inner) {
  RowText row{};
  row.fill(' ');
  row.front() = kSide;
  row.back() = kSide;
  // Text beyond the inner width is cut, so it can never overwrite the right border in the last
  // element.
  for (std::size_t i = 0; i < inner.size() && i < kInnerWidth; ++i) row[1 + i] = inner[i];
  return row;
}

// Each fixed row is a step of its own, with its own place in the error report.
struct BoxRow {
  int row;
  Location at;
  RowText text;
};

constexpr std::array<BoxRow, 4> kTitleBox{{
    {1, Location::TitleTopRow, ruleRow(kTopLeft, kDoubleBar, kTopRight)},
    {2, Location::TitleNameRow, textRow(" WILDCAT 3.0 COLOR CODED FILE STRIPPER")},
    {3, Location::TitleCreditRow, textRow(" " DECOLOR_HOST_NAME " edition of the DOS utility")},
    {4, Location::TitleBottomRow, ruleRow(kBottomLeft, kDoubleBar, kBottomRight)},
}};

constexpr std::array<BoxRow, 8> kStatusBox{{
    {8, Location::StatusTopRow, ruleRow(kTopLeft, kDoubleBar, kTopRight)},
    {9, Location::StatusHeadingRow, textRow("        PROCESSING STATUS")},
    {10, Location::StatusRuleRow, ruleRow(kJoinLeft, kSingleBar, kJoinRight)},
    {kTotalRow, Location::TotalLabelRow, textRow("        Total Files:")},
    {kNumberRow, Location::NumberLabelRow, textRow("             Number:")},
    {kNameRow, Location::NameLabelRow, textRow("               Name:")},
    {kLineRow, Location::LineLabelRow, textRow("               Line:")},
    {15, Location::StatusBottomRow, ruleRow(kBottomLeft, kDoubleBar, kBottomRight)},
}};

void drawRows(Console& console, std::span<const BoxRow> rows) {
  for (const BoxRow& row : rows) {
    runStep(row.at, nullptr, [&] {
      console.moveCursor(row.row, kBoxColumn);
      // The row array has no terminating null, so its length must come from the iterators.
      console.writeText(Text(row.text.begin(), row.text.end()));
      console.endLine();
    });
  }
}

void setColours(Console& console, int foreground, int background, Location at) {
  runStep(at, nullptr, [&] { console.setColours(foreground, background); });
}

// Values are never blanked first: a shorter number leaves the last digits of a longer one.
void showValue(Console& console, int row, Count value, Location at) {
  runStep(at, nullptr, [&] {
    console.moveCursor(row, kValueColumn);
    console.writeNumber(value.value());
    console.endLine();
  });
}

// Writes `text` into the name field from its start.
void writeNameField(Console& console, std::string_view text, Location at) {
  runStep(at, nullptr, [&] {
    console.moveCursor(kNameRow, kValueColumn);
    console.writeText(text);
    console.endLine();
  });
}

}  // namespace

void showStatusFrame(Console& console, Count total) {
  runStep(Location::TitleColours, nullptr, [&] {
    console.clearScreen();
    console.setColours(kWhite, kGreen);
  });
  drawRows(console, kTitleBox);
  setColours(console, kWhite, kRed, Location::StatusColours);
  drawRows(console, kStatusBox);
  // Set last because the total below and the later value updates write in whatever colours are
  // current.
  setColours(console, kLightMagenta, kRed, Location::ValueColours);
  showValue(console, kTotalRow, total, Location::TotalFiles);
}

void showFileNumber(Console& console, Count number) {
  showValue(console, kNumberRow, number, Location::FileNumber);
}

void showFileName(Console& console, const Text& name) {
  // Without the blanks, A.TXT written after README.TXT would read A.TXTE.TXT. They cover 12
  // columns, 42 to 53, enough for an 8.3 name.
  writeNameField(console, Console::blanks(kNameFieldWidth), Location::BlankFileName);
  writeNameField(console, name, Location::FileName);
}

void showLineNumber(Console& console, Count number) {
  showValue(console, kLineRow, number, Location::LineNumber);
}

}  // namespace decolor
