#include <windows.h>

#include "terminal/console_cells-win32.h"
#include "terminal/terminal.h"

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

}  // namespace

// The console's screen buffer and keys, and the cells of the model shown in it.
struct Terminal::Host {
  explicit Host(const ConsoleState& state) : state(state), cells(state.output) {}
  ~Host() {
    if (state.input != INVALID_HANDLE_VALUE) CloseHandle(state.input);
    CloseHandle(state.output);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  ConsoleState state;
  ConsoleCells cells;
  ULONGLONG lastRefresh = 0;
};

Terminal::Terminal(std::unique_ptr<Host> host) : host_(std::move(host)) {
  // The modes change last, once nothing can fail: from here the destructor restores them.
  hostTakeBack();
}

Terminal::~Terminal() { finish(); }

ScreenPosition Terminal::startCursor() { return host_->cells.startCursor(); }

void Terminal::bell() {
  DWORD written = 0;
  WriteConsoleW(host_->state.output, L"\a", 1, &written, nullptr);
}

void Terminal::discardKeys() {
  if (host_->state.input != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(host_->state.input);
}

// A console has no background.
bool Terminal::outOfSight() { return false; }

bool Terminal::refreshDue() {
  return GetTickCount64() - host_->lastRefresh >= kRefreshMilliseconds;
}

void Terminal::refresh() {
  host_->lastRefresh = GetTickCount64();
  if (console_ != nullptr) host_->cells.refresh(*console_);
}

// The cursor comes back in the user's shape.
void Terminal::hostHandOver(bool forGood) {
  if (console_ != nullptr) host_->cells.refresh(*console_);
  host_->cells.handBack(console_, forGood);
  SetConsoleMode(host_->state.output, host_->state.userModes);
  const CONSOLE_CURSOR_INFO shown{host_->state.userCursor.dwSize, TRUE};
  SetConsoleCursorInfo(host_->state.output, &shown);
}

void Terminal::hostTakeBack() {
  SetConsoleMode(host_->state.output, host_->state.userModes | kProgramOutputModes);
  const CONSOLE_CURSOR_INFO hidden{host_->state.userCursor.dwSize, FALSE};
  SetConsoleCursorInfo(host_->state.output, &hidden);
}

namespace {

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
  return std::unique_ptr<Terminal>(new Terminal(std::make_unique<Host>(state)));
}

}  // namespace decolor
