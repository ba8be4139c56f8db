#pragma once

#include <array>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "virtual_terminal.h"

namespace decolor::testing {

/// PC colours as the terminal's palette shows them (PC 4 red is ANSI 1); -1 is the terminal's own.
constexpr int kDefault = -1, kBlack = 0, kRed = 1, kGreen = 2, kLightGrey = 7, kLightMagenta = 13,
              kWhite = 15;

/// A UTF-8 xterm, as most users have.
PtyOptions utf8Terminal(int rows = 25, int columns = 80);

/// The program under test with its arguments.
std::vector<std::string> command(std::vector<std::string> arguments);

/// `length` cells from (row, column) as UTF-8.
std::string cells(const VirtualTerminal& screen, int row, int column, int length);
/// A row without its trailing blanks.
std::string trimmedRow(const VirtualTerminal& screen, int row);
/// Checks the colours of `length` cells from (row, column).
void expectColours(const VirtualTerminal& screen, int row, int column, int length, int foreground,
                   int background);
/// The terminal is as the user had it: cursor shown, typed keys echoed, all modes as they were.
void expectTerminalGivenBack(const PtySession& session);

/// `piece` `count` times.
std::string repeat(const std::string& piece, int count);
/// A box row of the status screen: a border character, 39 of `fill`, a border character.
std::string boxRow(const char* left, const char* fill, const char* right);
extern const std::string kBoxTop;
extern const std::string kBoxBottom;

/// The row of the shell's prompt after a run that cleared the screen: blank in the terminal's
/// own colours across the terminal, so the prompt does not stand on the screen's black.
void expectPromptRow(const VirtualTerminal& screen, int row);

/// Checks both boxes, their colours and the empty rows around them (the row of the cursor when it
/// is shown is the prompt's, as expectPromptRow says); the value fields of rows 11-14 (columns
/// 42-59) are left to the caller.
void expectStatusFrame(const VirtualTerminal& screen);
/// The four values of the status box, each in its 18-cell field from column 42: the total of
/// files, the file's number, its name and the line number.
void expectStatusFields(const VirtualTerminal& screen, const std::string& total,
                        const std::string& number, const std::string& name,
                        const std::string& line);

/// A display file of `count` numbered lines with colour codes, and its copy's expected bytes.
struct DisplayFile {
  std::string bytes;
  std::string copy;
};
DisplayFile numberedLines(int count);

/// What a terminal of 80x25 shows: each cell's character and colours.
struct ScreenShot {
  struct Shown {
    char32_t character;
    int foreground;
    int background;
  };
  std::array<std::array<Shown, 80>, 25> cells;
};
ScreenShot shotOf(const VirtualTerminal& screen);

/// Checks every cell of a terminal of any size that shows the 80x25 `model` as a window: model
/// row r on terminal row origin + r - 1, columns 1-80 as they are; beside and below the model
/// blanks in light grey on black; the last `freshRows` rows, as the line break for the shell's
/// prompt scrolled them in, and the prompt's row (where the cursor is shown) blank in the
/// terminal's own colours.
void expectWindowOnto(const VirtualTerminal& screen, const ScreenShot& model, int origin,
                      int freshRows = 0);

}  // namespace decolor::testing
