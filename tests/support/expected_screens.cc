#include "expected_screens.h"

#include "usage_rows.h"

namespace decolor::testing {
namespace {

constexpr std::uint8_t kPlain = 0x07;   // light grey on black
constexpr std::uint8_t kTitle = 0x2F;   // white on green
constexpr std::uint8_t kStatus = 0x4F;  // white on red
constexpr std::uint8_t kValue = 0x4D;   // light magenta on red

std::string rule(char left, char bar, char right) { return left + std::string(39, bar) + right; }

// A box row holding `inner`, padded to the box's inner width of 39.
std::string boxed(std::string inner) {
  inner.resize(39, ' ');
  return "\xBA" + inner + "\xBA";
}

PcScreen helpScreen(std::string_view host) {
  PcScreen screen;
  for (std::size_t i = 0; i < kUsageRows.size(); ++i)
    screen.write(static_cast<int>(i) + 1, 1, kUsageRows[i], kPlain);
  screen.write(
      22, 1,
      "  DECOLOR for " + std::string(host) + " removes Wildcat colour codes from display files.",
      kPlain);
  screen.write(23, 1, "  Names are matched without regard to case; copies are created in capitals.",
               kPlain);
  screen.write(24, 1, "  Press Ctrl+C to stop a run.", kPlain);
  return screen;
}

// The status screen with the total of files shown and the other fields not yet written.
PcScreen statusScreen(std::string_view host, std::string_view total) {
  PcScreen screen;
  screen.write(1, 20, rule('\xC9', '\xCD', '\xBB'), kTitle);
  screen.write(2, 20, boxed(" WILDCAT 3.0 COLOR CODED FILE STRIPPER"), kTitle);
  screen.write(3, 20, boxed(" " + std::string(host) + " edition of the DOS utility"), kTitle);
  screen.write(4, 20, rule('\xC8', '\xCD', '\xBC'), kTitle);
  screen.write(8, 20, rule('\xC9', '\xCD', '\xBB'), kStatus);
  screen.write(9, 20, boxed("        PROCESSING STATUS"), kStatus);
  screen.write(10, 20, rule('\xC7', '\xC4', '\xB6'), kStatus);
  screen.write(11, 20, boxed("        Total Files:"), kStatus);
  screen.write(12, 20, boxed("             Number:"), kStatus);
  screen.write(13, 20, boxed("               Name:"), kStatus);
  screen.write(14, 20, boxed("               Line:"), kStatus);
  screen.write(15, 20, rule('\xC8', '\xCD', '\xBC'), kStatus);
  screen.write(11, 42, total, kValue);
  return screen;
}

// A file's number and name as the status screen shows them: the name's field blanked first.
void showFile(PcScreen& screen, std::string_view number, const std::string& name) {
  screen.write(12, 42, number, kValue);
  screen.write(13, 42, std::string(12, ' '), kValue);
  screen.write(13, 42, name, kValue);
}

std::string numberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "@0F@line @1E@" + std::to_string(i) + "\r\n";
  return bytes;
}

}  // namespace

void PcScreen::write(int row, int column, std::string_view text, std::uint8_t attribute) {
  for (const char byte : text) {
    cells[row - 1][column - 1] = {static_cast<std::uint8_t>(byte), attribute};
    ++column;
  }
}

std::vector<ScreenRun> screenRuns(std::string_view host) {
  std::vector<ScreenRun> runs;

  runs.push_back({"help screen", {}, "", 0, helpScreen(host), {25, 1}});

  ScreenRun single{
      "single file", {{"MENU.BBS", numberedLines(3)}}, "menu.bbs", 0, statusScreen(host, " 1 "),
      {16, 1}};
  showFile(single.screen, " 1 ", "MENU.BBS");
  single.screen.write(14, 42, " 3 ", kValue);
  runs.push_back(single);

  // No line is read, so the line number is never written.
  ScreenRun empty{"empty file", {{"EMPTY.TXT", ""}}, "empty.txt", 0, statusScreen(host, " 1 "),
                  {16, 1}};
  showFile(empty.screen, " 1 ", "EMPTY.TXT");
  runs.push_back(empty);

  // 45 characters do not fit after column 41: the name goes to the start of the next row, and
  // the line number is then written over it.
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRS";
  ScreenRun tooLong{"a 45-character name",
                    {{longName, numberedLines(1)}},
                    longName,
                    0,
                    statusScreen(host, " 1 "),
                    {16, 1}};
  showFile(tooLong.screen, " 1 ", "");
  tooLong.screen.write(14, 1, longName, kValue);
  tooLong.screen.write(14, 42, " 1 ", kValue);
  runs.push_back(tooLong);

  // The report goes over the left end of the box's bottom border, in the screen's first colours.
  ScreenRun missing{"a missing file's report", {},     "nothere.txt", 53,
                    statusScreen(host, " 1 "), {16, 1}};
  showFile(missing.screen, " 1 ", "NOTHERE.TXT");
  missing.screen.write(15, 1, "Error 53  at pgm-ctr: 200 ", kPlain);
  runs.push_back(missing);

  // A shorter value leaves the last digits of a longer one: line 1 over line 123.
  ScreenRun list{"a list",
                 {{"LONGER.TXT", numberedLines(123)},
                  {"B.TXT", numberedLines(1)},
                  {"FILES.LST", "LONGER.TXT\r\nB.TXT\r\n"}},
                 "@files.lst",
                 0,
                 statusScreen(host, " 2 "),
                 {16, 1}};
  showFile(list.screen, " 2 ", "B.TXT");
  list.screen.write(14, 42, " 1 3 ", kValue);
  runs.push_back(list);

  runs.push_back(
      {"an empty list", {{"EMPTY.LST", ""}}, "@empty.lst", 0, statusScreen(host, " 0 "), {16, 1}});
  return runs;
}

}  // namespace decolor::testing
