// decolor.exe run in this program's own console, whose cells are then read back one by one: the
// screens must be those that every host shows, character and attribute, in any console.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "expected_screens.h"
#include "platform/cp437.h"
#include "scratch_directory.h"

namespace decolor::testing {
namespace {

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

// Every cell blank in light grey on black and the cursor at the top left, as after `cls`.
void clearConsole() {
  const CONSOLE_SCREEN_BUFFER_INFO info = screenInfo();
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(consoleOutput(), L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(consoleOutput(), 0x07, cells, COORD{0, 0}, &done);
  SetConsoleCursorPosition(consoleOutput(), COORD{0, 0});
}

// decolor.exe from this program's folder, run in the current directory in this console; its
// exit code.
DWORD runDecolor(const std::string& argument) {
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
    return 999;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 999;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// The 80x25 cells at the top left of the console's window.
std::vector<CHAR_INFO> readCells() {
  std::vector<CHAR_INFO> cells(Console::kRows * Console::kColumns);
  const SMALL_RECT window = screenInfo().srWindow;
  SMALL_RECT area{window.Left, window.Top, static_cast<SHORT>(window.Left + Console::kColumns - 1),
                  static_cast<SHORT>(window.Top + Console::kRows - 1)};
  EXPECT_TRUE(ReadConsoleOutputW(consoleOutput(), cells.data(),
                                 COORD{Console::kColumns, Console::kRows}, COORD{0, 0}, &area));
  return cells;
}

// The console is as the user had it: the cursor shown, the output modes as they were.
void expectConsoleGivenBack(DWORD modesBefore) {
  CONSOLE_CURSOR_INFO cursor{};
  ASSERT_TRUE(GetConsoleCursorInfo(consoleOutput(), &cursor));
  EXPECT_TRUE(cursor.bVisible);
  DWORD modes = 0;
  ASSERT_TRUE(GetConsoleMode(consoleOutput(), &modes));
  EXPECT_EQ(modes, modesBefore);
}

class DecolorInAConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(consoleOutput(), INVALID_HANDLE_VALUE) << "no console: run it on a terminal";
    const SMALL_RECT window = screenInfo().srWindow;
    ASSERT_EQ(window.Right - window.Left + 1, Console::kColumns);
    ASSERT_EQ(window.Bottom - window.Top + 1, Console::kRows);
    ASSERT_TRUE(GetConsoleMode(consoleOutput(), &modes_));
  }

  DWORD modes_ = 0;
};

TEST_F(DecolorInAConsole, TheScreensEveryHostShowsAlikeCellByCell) {
  for (const ScreenRun& run : screenRuns("Windows")) {
    SCOPED_TRACE(run.name);
    ScratchDirectory directory;
    for (const auto& [name, bytes] : run.files) writeFile(name, bytes);
    clearConsole();
    EXPECT_EQ(runDecolor(run.argument), static_cast<DWORD>(run.exitCode));
    const std::vector<CHAR_INFO> cells = readCells();
    int wrong = 0;
    for (int row = 1; row <= Console::kRows; ++row) {
      for (int column = 1; column <= Console::kColumns; ++column) {
        const Cell expected = run.screen.at(row, column);
        const CHAR_INFO& shown = cells[static_cast<std::size_t>(row - 1) * Console::kColumns +
                                       static_cast<std::size_t>(column - 1)];
        const bool same =
            shown.Char.UnicodeChar == static_cast<WCHAR>(cp437ToUnicode(expected.character)) &&
            shown.Attributes == expected.attribute;
        // The first few differences are enough to see what went wrong.
        if (!same && ++wrong <= 5) {
          ADD_FAILURE() << "row " << row << " column " << column << ": U+" << std::hex
                        << unsigned{shown.Char.UnicodeChar} << " attribute " << shown.Attributes
                        << ", expected U+" << std::uint32_t{cp437ToUnicode(expected.character)}
                        << " attribute " << int{expected.attribute};
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    const COORD cursor = screenInfo().dwCursorPosition;
    EXPECT_EQ(cursor.Y + 1, run.prompt.row);
    EXPECT_EQ(cursor.X + 1, run.prompt.column);
    expectConsoleGivenBack(modes_);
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
