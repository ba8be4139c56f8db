// decolor.exe run in this program's own console, whose cells are then read back one by one: the
// screens must be those that every host shows, character and attribute, on a console of any size.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "expected_screens.h"
#include "scratch_directory.h"
#include "terminal/console_cells-win32.h"

namespace decolor::testing {
namespace {

constexpr std::uint8_t kPlain = 0x07;      // light grey on black, the console's own colours here
constexpr std::uint8_t kShellText = 0x1E;  // yellow on blue: text the program never wrote

// The console's screen buffer, as the program under test opens it.
HANDLE consoleOutput() {
  static const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return output;
}

CONSOLE_SCREEN_BUFFER_INFO screenInfo() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(consoleOutput(), &info));
  return info;
}

// A buffer of `bufferRows` rows of `columns`, its window of `rows` from buffer row `top`; every
// cell blank in light grey on black and the cursor at the window's top left, as after `cls`.
void setUpConsole(int rows, int columns, int bufferRows = 0, int top = 0) {
  const HANDLE output = consoleOutput();
  const SMALL_RECT tiny{0, 0, 0, 0};
  ASSERT_TRUE(SetConsoleWindowInfo(output, TRUE, &tiny));
  ASSERT_TRUE(SetConsoleScreenBufferSize(
      output, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(std::max(bufferRows, rows))}));
  const SMALL_RECT window{0, static_cast<SHORT>(top), static_cast<SHORT>(columns - 1),
                          static_cast<SHORT>(top + rows - 1)};
  ASSERT_TRUE(SetConsoleWindowInfo(output, TRUE, &window));
  const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo();
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output, kPlain, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(output, COORD{0, static_cast<SHORT>(top)});
}

// Writes `text` (ASCII) at a row and column of the window, counted from 1, in `attribute`.
void writeAt(int row, int column, const std::string& text, std::uint8_t attribute) {
  const SMALL_RECT window = screenInfo().srWindow;
  const COORD place{static_cast<SHORT>(window.Left + column - 1),
                    static_cast<SHORT>(window.Top + row - 1)};
  const std::wstring wide(text.begin(), text.end());
  DWORD done = 0;
  WriteConsoleOutputCharacterW(consoleOutput(), wide.data(), static_cast<DWORD>(wide.size()), place,
                               &done);
  FillConsoleOutputAttribute(consoleOutput(), attribute, static_cast<DWORD>(wide.size()), place,
                             &done);
}

// decolor.exe from this program's folder, started in the current directory in this console.
PROCESS_INFORMATION startDecolor(const std::string& argument) {
  std::wstring program(MAX_PATH, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), MAX_PATH));
  program.replace(program.find_last_of(L'\\') + 1, std::wstring::npos, L"decolor.exe");
  std::wstring commandLine = L"decolor";
  if (!argument.empty()) commandLine += L" " + std::wstring(argument.begin(), argument.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    ADD_FAILURE() << "cannot start decolor.exe: error " << GetLastError();
  }
  return process;
}

// Waits for a started decolor.exe; its exit code.
DWORD waitForExit(const PROCESS_INFORMATION& process) {
  if (process.hProcess == nullptr) return 999;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 999;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

DWORD runDecolor(const std::string& argument) { return waitForExit(startDecolor(argument)); }

// Every cell of the console's window against `expected` (row and column counted from 1): the
// first few differences are enough to see what went wrong.
void expectWindow(const std::function<Cell(int row, int column)>& expected) {
  SMALL_RECT window = screenInfo().srWindow;
  const int rows = window.Bottom - window.Top + 1;
  const int columns = window.Right - window.Left + 1;
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(rows * columns));
  ASSERT_TRUE(ReadConsoleOutputW(consoleOutput(), cells.data(),
                                 COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                                 COORD{0, 0}, &window));
  int wrong = 0;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell want = expected(row, column);
      const CHAR_INFO& shown = cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
      if (shown.Char.UnicodeChar == static_cast<WCHAR>(cp437ToUnicode(want.character)) &&
          shown.Attributes == want.attribute)
        continue;
      if (++wrong <= 5) {
        ADD_FAILURE() << "row " << row << " column " << column << ": U+" << std::hex
                      << unsigned{shown.Char.UnicodeChar} << " attribute " << shown.Attributes
                      << ", expected U+" << std::uint32_t{cp437ToUnicode(want.character)}
                      << " attribute " << int{want.attribute};
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "cells not as expected";
}

// The cursor stands at this row and column of the window, shown, and the output modes are as
// they were: the console is as the user had it.
void expectGivenBack(int row, int column, DWORD modesBefore) {
  const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo();
  EXPECT_EQ(info.dwCursorPosition.Y - info.srWindow.Top + 1, row) << "the prompt's row";
  EXPECT_EQ(info.dwCursorPosition.X - info.srWindow.Left + 1, column) << "the prompt's column";
  CONSOLE_CURSOR_INFO cursor{};
  ASSERT_TRUE(GetConsoleCursorInfo(consoleOutput(), &cursor));
  EXPECT_TRUE(cursor.bVisible);
  DWORD modes = 0;
  ASSERT_TRUE(GetConsoleMode(consoleOutput(), &modes));
  EXPECT_EQ(modes, modesBefore);
}

// A row of the shell's old text, `columns` wide.
std::string shellText(int row, int columns = Console::kColumns) {
  std::string text = "C:\\> old output " + std::to_string(row);
  text.resize(static_cast<std::size_t>(columns), '.');
  return text;
}

const ScreenRun& runNamed(const std::vector<ScreenRun>& runs, const std::string& name) {
  for (const ScreenRun& run : runs) {
    if (run.name == name) return run;
  }
  throw std::invalid_argument(name);
}

class DecolorInAConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(consoleOutput(), INVALID_HANDLE_VALUE) << "no console: run it on a terminal";
    ASSERT_TRUE(GetConsoleMode(consoleOutput(), &modes_));
  }
  void TearDown() override { setUpConsole(Console::kRows, Console::kColumns); }

  DWORD modes_ = 0;
};

TEST_F(DecolorInAConsole, TheScreensEveryHostShowsAlikeCellByCell) {
  for (const ScreenRun& run : screenRuns("Windows")) {
    SCOPED_TRACE(run.name);
    ScratchDirectory directory;
    for (const auto& [name, bytes] : run.files) writeFile(name, bytes);
    setUpConsole(Console::kRows, Console::kColumns);
    EXPECT_EQ(runDecolor(run.argument), static_cast<DWORD>(run.exitCode));
    expectWindow([&](int row, int column) { return run.screen.at(row, column); });
    expectGivenBack(run.prompt.row, run.prompt.column, modes_);
  }
}

TEST_F(DecolorInAConsole, AWindowOfAnotherSizeShowsTheScreenAsAWindowOntoIt) {
  const std::vector<ScreenRun> runs = screenRuns("Windows");
  const struct {
    const char* run;
    int rows, columns;
    int bufferRows;  // more than the window's: the window at the buffer's top
    int origin;      // the window row that shows screen row 1 at the end
    int freshRows;   // rows scrolled in at the bottom by the line break for the prompt
    int promptRow;
  } cases[] = {
      {"single file", 24, 80, 0, 1, 0, 16},   {"single file", 10, 40, 0, -5, 1, 10},
      {"single file", 50, 132, 0, 1, 0, 16},  {"single file", 30, 80, 300, 1, 0, 16},
      {"help screen", 23, 80, 0, -1, 1, 23},  {"help screen", 10, 40, 0, -14, 1, 10},
      {"help screen", 40, 100, 0, 1, 0, 25},  {"help screen", 25, 80, 300, 1, 0, 25},
      {"help screen", 24, 80, 300, 0, 1, 24},
  };
  for (const auto& c : cases) {
    const ScreenRun& run = runNamed(runs, c.run);
    SCOPED_TRACE(std::string(c.run) + " in " + std::to_string(c.columns) + "x" +
                 std::to_string(c.rows) + " of " + std::to_string(c.bufferRows) + " rows");
    ScratchDirectory directory;
    for (const auto& [name, bytes] : run.files) writeFile(name, bytes);
    setUpConsole(c.rows, c.columns, c.bufferRows);
    for (int row = 1; row <= c.rows; ++row) writeAt(row, 1, shellText(row, c.columns), kShellText);
    EXPECT_EQ(runDecolor(run.argument), static_cast<DWORD>(run.exitCode));
    // The old text is gone: beside and below the screen blanks in its colours, as its own are.
    expectWindow([&](int row, int column) {
      const int screenRow = row - c.origin + 1;
      if (row > c.rows - c.freshRows || screenRow < 1 || screenRow > Console::kRows ||
          column > Console::kColumns)
        return Cell{' ', kPlain};
      return run.screen.at(screenRow, column);
    });
    expectGivenBack(c.promptRow, 1, modes_);
  }
}

TEST_F(DecolorInAConsole, AReportBeforeAnyClearGoesUnderTheCursorAndScrollsTheShellsText) {
  const std::string report = "Error 53  at pgm-ctr: 110 ";
  const struct {
    int cursorRow;
    int reportRow;
    int scrolls;     // of the window's rows 1-24
    int bufferRows;  // more than the window's: the window at row 100 of the buffer
  } cases[] = {{10, 11, 0, 0}, {24, 24, 1, 0}, {25, 24, 1, 0}, {25, 24, 1, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE("cursor on row " + std::to_string(c.cursorRow) + " of a buffer of " +
                 std::to_string(c.bufferRows) + " rows");
    ScratchDirectory directory;
    setUpConsole(Console::kRows, Console::kColumns, c.bufferRows, c.bufferRows > 0 ? 100 : 0);
    for (int row = 1; row <= Console::kRows; ++row) {
      if (row != c.cursorRow) writeAt(row, 1, shellText(row), kShellText);
    }
    const SMALL_RECT window = screenInfo().srWindow;
    SetConsoleCursorPosition(consoleOutput(),
                             COORD{window.Left, static_cast<SHORT>(window.Top + c.cursorRow - 1)});
    EXPECT_EQ(runDecolor("@nolist.lst"), 53u);
    expectWindow([&](int row, int column) {
      if (row == c.reportRow && column <= static_cast<int>(report.size()))
        return Cell{static_cast<std::uint8_t>(report[column - 1]), kPlain};
      // Rows 1-24 scroll, and a blank row comes in at row 24; row 25 stays.
      const int from = row < Console::kRows ? row + c.scrolls : row;
      if (from == c.cursorRow || (row < Console::kRows && from >= Console::kRows))
        return Cell{' ', kPlain};
      return Cell{static_cast<std::uint8_t>(shellText(from)[column - 1]), kShellText};
    });
    expectGivenBack(c.reportRow + 1, 1, modes_);
  }
}

// The character at a row and column of the window, counted from 1.
WCHAR characterAt(int row, int column) {
  const SMALL_RECT window = screenInfo().srWindow;
  WCHAR shown = 0;
  DWORD done = 0;
  ReadConsoleOutputCharacterW(
      consoleOutput(), &shown, 1,
      COORD{static_cast<SHORT>(window.Left + column - 1), static_cast<SHORT>(window.Top + row - 1)},
      &done);
  return shown;
}

// Ctrl+C reaches every program of the console: the test program itself lives on. (Wine sends no
// Ctrl+Break to a console, so that key, the same to decolor, is not tried.)
BOOL WINAPI ignoreBreak(DWORD) { return TRUE; }

TEST_F(DecolorInAConsole, CtrlCEndsTheRunBetweenLinesWithTheConsoleGivenBack) {
  constexpr int kLines = 1000000;
  ScratchDirectory directory;
  std::string lines;
  std::string wholeCopy;
  for (int i = 1; i <= kLines; ++i) {
    lines += "@0F@line @1E@" + std::to_string(i) + "\r\n";
    wholeCopy += "line " + std::to_string(i) + "\r\n";
  }
  writeFile("BIG.TXT", lines);
  setUpConsole(Console::kRows, Console::kColumns);
  const PROCESS_INFORMATION process = startDecolor("big.txt");
  // Line 1000 or later on the screen.
  for (int wait = 0; wait < 2000 && characterAt(14, 46) == L' '; ++wait) Sleep(5);
  const bool running = characterAt(14, 46) != L' ';
  SetConsoleCtrlHandler(ignoreBreak, TRUE);
  const bool sent = running && GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const DWORD sendError = GetLastError();
  if (!sent) TerminateProcess(process.hProcess, 999);
  const DWORD code = waitForExit(process);
  SetConsoleCtrlHandler(ignoreBreak, FALSE);
  ASSERT_TRUE(running) << "the line number never reached four digits";
  ASSERT_TRUE(sent) << "not sent: error " << sendError;
  EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT));
  const std::string copy = readFile("@BIG.TXT");
  EXPECT_GT(copy.size(), 0u);
  EXPECT_LT(copy.size(), wholeCopy.size()) << "ended before the last line";
  EXPECT_EQ(copy, wholeCopy.substr(0, copy.size()));
  EXPECT_TRUE(copy.size() >= 2 && copy.substr(copy.size() - 2) == "\r\n") << "whole lines only";
  // The break came at a line number's write, with the cursor moved to its field on row 14; the
  // prompt goes below the box's bottom row, the lowest the run drew on, not over "Line:".
  EXPECT_EQ(characterAt(15, 20), static_cast<WCHAR>(cp437ToUnicode(0xC8))) << "no report";
  expectGivenBack(16, 1, modes_);
}

// The drawing itself, without decolor.exe: a model shown in this console, changed as a run
// changes it.
TEST_F(DecolorInAConsole, OnlyTheCellsTheModelChangedAreWrittenAgain) {
  setUpConsole(Console::kRows, Console::kColumns);
  Console console;
  ConsoleCells cells(consoleOutput());
  console.clearScreen();
  console.setColours(15, 4);
  console.moveCursor(5, 10);
  console.writeText("HELLO");
  cells.refresh(console);
  const auto shownModel = [&](int row, int column) { return console.cell(row, column); };
  expectWindow(shownModel);

  // Someone else writes over two of the model's cells; a refresh with no change leaves them.
  writeAt(5, 10, "#", kShellText);
  writeAt(5, 12, "#", kShellText);
  cells.refresh(console);
  const auto overwritten = [&](int row, int column) {
    return row == 5 && (column == 10 || column == 12) ? Cell{'#', kShellText}
                                                      : console.cell(row, column);
  };
  expectWindow(overwritten);

  // A changed cell is written again, and only that one.
  console.moveCursor(5, 10);
  console.writeText("J");
  cells.refresh(console);
  expectWindow([&](int row, int column) {
    return row == 5 && column == 12 ? Cell{'#', kShellText} : console.cell(row, column);
  });

  // Once told that the console may show anything, it writes every cell of the model again.
  cells.redrawAll();
  cells.refresh(console);
  expectWindow(shownModel);
}

TEST_F(DecolorInAConsole, ScrollsBeforeAnyClearMoveTheShellsTextAndCanScrollItAllAway) {
  for (const int lineBreaks : {3, 30}) {
    SCOPED_TRACE(std::to_string(lineBreaks) + " line breaks in one refresh");
    setUpConsole(Console::kRows, Console::kColumns);
    for (int row = 1; row < Console::kRows; ++row) writeAt(row, 1, shellText(row), kShellText);
    SetConsoleCursorPosition(consoleOutput(), COORD{0, Console::kRows - 1});
    Console console(Console::kRows, 1);
    ConsoleCells cells(consoleOutput());
    for (int i = 0; i < lineBreaks; ++i) console.endLine();
    console.writeText("after");
    cells.refresh(console);
    const int scrolls = static_cast<int>(console.scrollCount());
    expectWindow([&](int row, int column) {
      if (console.written(row, column)) return console.cell(row, column);
      const int from = row < Console::kRows ? row + scrolls : Console::kRows;
      return from < Console::kRows
                 ? Cell{static_cast<std::uint8_t>(shellText(from)[column - 1]), kShellText}
                 : Cell{' ', kPlain};
    });
  }
}

TEST_F(DecolorInAConsole, AWindowResizedWhileItRunsIsLaidOutAgainAndDrawnWhole) {
  constexpr std::uint8_t kClear = 0x1E;  // the clear's colours, unlike the console's own
  setUpConsole(Console::kRows, Console::kColumns);
  Console console;
  ConsoleCells cells(consoleOutput());
  console.setColours(14, 1);
  console.clearScreen();
  console.setColours(15, 4);
  for (int row = 1; row <= Console::kRows; ++row) {
    console.moveCursor(row, 1);
    console.writeText("model row " + std::to_string(row));
  }
  console.moveCursor(14, 1);
  cells.refresh(console);
  expectWindow([&](int row, int column) { return console.cell(row, column); });

  const struct {
    int rows, columns;
    int origin;  // the window row of model row 1
  } sizes[] = {{10, 40, -3}, {50, 132, 1}, {25, 80, 1}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    // Old text in the new window, as a console may show after a change of size.
    setUpConsole(size.rows, size.columns);
    for (int row = 1; row <= size.rows; ++row)
      writeAt(row, 1, shellText(row, size.columns), kShellText);
    cells.refresh(console);
    expectWindow([&](int row, int column) {
      const int modelRow = row - size.origin + 1;
      if (modelRow < 1 || modelRow > Console::kRows || column > Console::kColumns)
        return Cell{' ', kClear};
      return console.cell(modelRow, column);
    });
  }
}

}  // namespace
}  // namespace decolor::testing

// The report goes to the file named by the first argument rather than into the console that the
// test reads back.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1 && std::freopen(argv[1], "w", stdout) == nullptr) return 2;
  return RUN_ALL_TESTS();
}
