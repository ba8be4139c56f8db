#include <windows.h>

#include "platform/console_cells-win32.h"
#include "platform/terminal.h"

namespace decolor {
namespace {

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr ULONGLONG kRefreshMilliseconds = 16;

// The cells are written directly; text goes through the console only for the bell and the last
// line break, which it must act on rather than show.
constexpr DWORD kProgramOutputModes = ENABLE_PROCESSED_OUTPUT;

// The console's screen buffer and keys, and how the user had them.
struct ConsoleState {
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD userModes = 0;
  CONSOLE_CURSOR_INFO userCursor{};
};

class Win32Terminal final : public Terminal {
 public:
  explicit Win32Terminal(const ConsoleState& state) : state_(state), cells_(state.output) {
    // The modes change last, once nothing can fail: from here the destructor restores them.
    takeBack();
  }

  ~Win32Terminal() override {
    finish();
    if (state_.input != INVALID_HANDLE_VALUE) CloseHandle(state_.input);
    CloseHandle(state_.output);
  }

  ScreenPosition startCursor() override { return cells_.startCursor(); }

  void bell() override {
    DWORD written = 0;
    WriteConsoleW(state_.output, L"\a", 1, &written, nullptr);
  }

  void discardKeys() override {
    if (state_.input != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(state_.input);
  }

 private:
  bool refreshDue() override { return GetTickCount64() - lastRefresh_ >= kRefreshMilliseconds; }

  void refresh() override {
    lastRefresh_ = GetTickCount64();
    if (console_ != nullptr) cells_.refresh(*console_);
  }

  // The cursor comes back in the user's shape.
  void giveBack(bool forGood) override {
    if (console_ != nullptr) cells_.refresh(*console_);
    cells_.handBack(console_, forGood);
    SetConsoleMode(state_.output, state_.userModes);
    const CONSOLE_CURSOR_INFO shown{state_.userCursor.dwSize, TRUE};
    SetConsoleCursorInfo(state_.output, &shown);
  }

  void takeBack() override {
    SetConsoleMode(state_.output, state_.userModes | kProgramOutputModes);
    const CONSOLE_CURSOR_INFO hidden{state_.userCursor.dwSize, FALSE};
    SetConsoleCursorInfo(state_.output, &hidden);
  }

  ConsoleState state_;
  ConsoleCells cells_;
  ULONGLONG lastRefresh_ = 0;
};

HANDLE openConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// The console the program was started in, whatever its standard handles were redirected to; none
// when there is no console.
std::unique_ptr<Terminal> Terminal::open() {
  ConsoleState state;
  state.output = openConsole(L"CONOUT$");
  if (state.output == INVALID_HANDLE_VALUE) return nullptr;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  const bool usable = GetConsoleMode(state.output, &state.userModes) &&
                      GetConsoleScreenBufferInfo(state.output, &screen) &&
                      GetConsoleCursorInfo(state.output, &state.userCursor);
  if (!usable) {
    CloseHandle(state.output);
    return nullptr;
  }
  state.input = openConsole(L"CONIN$");
  return std::make_unique<Win32Terminal>(state);
}

}  // namespace decolor
