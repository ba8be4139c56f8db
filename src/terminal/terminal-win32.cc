#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/wide_text-win32.h"
#include "terminal/terminal.h"
#include "terminal/terminal_renderer.h"
#include "terminal/terminal_window.h"

namespace decolor {
namespace {

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr ULONGLONG kRefreshMilliseconds = 16;

// The console shows the renderer's escape sequences itself, wrapping a line only when the next
// character comes, as a terminal does.
constexpr DWORD kProgramOutputModes = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT |
                                      ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                                      DISABLE_NEWLINE_AUTO_RETURN;

// The console's screen buffer and keys, and how the user had them.
struct ConsoleState {
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE input = INVALID_HANDLE_VALUE;
  DWORD userModes = 0;
  CONSOLE_CURSOR_INFO userCursor{};
};

// The visible window of the console's buffer is the terminal, which the escape sequences address;
// the cursor in it, counted from 1.
struct ConsoleWindow {
  TerminalSize size;
  ScreenPosition cursor;
};

ConsoleWindow windowOf(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(output, &screen)) return {};
  const SMALL_RECT& window = screen.srWindow;
  ConsoleWindow shown;
  shown.size = {window.Bottom - window.Top + 1, window.Right - window.Left + 1};
  shown.cursor = {std::clamp(screen.dwCursorPosition.Y - window.Top + 1, 1, shown.size.rows),
                  std::clamp(screen.dwCursorPosition.X - window.Left + 1, 1, shown.size.columns)};
  return shown;
}

}  // namespace

// The console's screen buffer and keys, the renderer, and where the run lies on the console
// before its first clear.
struct Terminal::Host {
  Host(const ConsoleState& state, TerminalSize size)
      : state(state), size(size), renderer(size, 1, GlyphEncoding::Utf8) {}
  ~Host() {
    if (state.input != INVALID_HANDLE_VALUE) CloseHandle(state.input);
    CloseHandle(state.output);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // A window made larger or smaller is laid out again; a run that draws before it clears the
  // screen lies where the console's cursor was.
  void prepareRefresh(const Console* console) {
    const TerminalSize shown = windowOf(state.output).size;
    if (shown.rows != size.rows || shown.columns != size.columns) {
      size = shown;
      renderer.resize(size);
    }
    if (console != nullptr && !console->cleared() && console->cursorPlaced()) place();
  }

  void place() {
    if (placed) return;
    placed = true;
    const ConsoleWindow window = windowOf(state.output);
    start = placeStart(size, window.cursor);
    renderer.place(start.originRow);
  }

  void send(std::string_view bytes) {
    const std::wstring text = wideFromUtf8(bytes);
    std::wstring_view left = text;
    while (!broken && !left.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(state.output, left.data(), static_cast<DWORD>(left.size()), &written,
                         nullptr) ||
          written == 0) {
        broken = true;  // a console gone away: the run goes on without a screen
      }
      left.remove_prefix(std::min<std::size_t>(written, left.size()));
    }
  }

  ConsoleState state;
  TerminalSize size;
  TerminalRenderer renderer;
  StartPlacement start;
  ULONGLONG lastRefresh = 0;
  bool placed = false;
  bool broken = false;
};

Terminal::Terminal(std::unique_ptr<Host> host) : host_(std::move(host)) {
  // The modes change last, once nothing can fail: from here the destructor restores them.
  SetConsoleMode(host_->state.output, host_->state.userModes | kProgramOutputModes);
  host_->send(host_->renderer.begin());
}

Terminal::~Terminal() { finish(); }

ScreenPosition Terminal::startCursor() {
  host_->place();
  return host_->start.cursor;
}

void Terminal::bell() { host_->send("\a"); }

void Terminal::discardKeys() {
  if (host_->state.input != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(host_->state.input);
}

bool Terminal::refreshDue() {
  return GetTickCount64() - host_->lastRefresh >= kRefreshMilliseconds;
}

void Terminal::refresh() {
  host_->lastRefresh = GetTickCount64();
  if (console_ == nullptr) return;
  host_->prepareRefresh(console_);
  host_->send(host_->renderer.refresh(*console_));
}

// The cursor comes back in the user's shape.
void Terminal::hostHandOver(bool forGood) {
  host_->prepareRefresh(console_);
  host_->send(forGood ? host_->renderer.finish(console_) : host_->renderer.handOver(console_));
  SetConsoleMode(host_->state.output, host_->state.userModes);
  const CONSOLE_CURSOR_INFO shown{host_->state.userCursor.dwSize, TRUE};
  SetConsoleCursorInfo(host_->state.output, &shown);
}

void Terminal::hostTakeBack() {
  SetConsoleMode(host_->state.output, host_->state.userModes | kProgramOutputModes);
  host_->send(host_->renderer.begin());
}

namespace {

HANDLE openConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// The console the program was started in, whatever its standard handles were redirected to. None
// when there is no console, or one that cannot take escape sequences (before Windows 10).
std::unique_ptr<Terminal> Terminal::open() {
  ConsoleState state;
  state.output = openConsole(L"CONOUT$");
  if (state.output == INVALID_HANDLE_VALUE) return nullptr;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  // The escape sequences are tried once and the user's modes put back until the run starts.
  const bool usable = GetConsoleMode(state.output, &state.userModes) &&
                      GetConsoleScreenBufferInfo(state.output, &screen) &&
                      GetConsoleCursorInfo(state.output, &state.userCursor) &&
                      SetConsoleMode(state.output, state.userModes | kProgramOutputModes);
  if (!usable) {
    CloseHandle(state.output);
    return nullptr;
  }
  SetConsoleMode(state.output, state.userModes);
  state.input = openConsole(L"CONIN$");
  return std::unique_ptr<Terminal>(
      new Terminal(std::make_unique<Host>(state, windowOf(state.output).size)));
}

}  // namespace decolor
