#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "platform/terminal_renderer.h"
#include "platform/terminal_window.h"
#include "platform/wide_text-win32.h"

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

class Win32Terminal final : public Terminal {
 public:
  Win32Terminal(const ConsoleState& state, TerminalSize size)
      : state_(state), size_(size), renderer_(size, 1, GlyphEncoding::Utf8) {
    // The modes change last, once nothing can fail: from here the destructor restores them.
    SetConsoleMode(state_.output, state_.userModes | kProgramOutputModes);
    send(renderer_.begin());
  }

  ~Win32Terminal() override {
    finish();
    if (state_.input != INVALID_HANDLE_VALUE) CloseHandle(state_.input);
    CloseHandle(state_.output);
  }

  ScreenPosition startCursor() override {
    place();
    return start_.cursor;
  }

  void bell() override { send("\a"); }

  void discardKeys() override {
    if (state_.input != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(state_.input);
  }

 private:
  bool refreshDue() override { return GetTickCount64() - lastRefresh_ >= kRefreshMilliseconds; }

  void refresh() override {
    lastRefresh_ = GetTickCount64();
    if (console_ == nullptr) return;
    prepareRefresh();
    send(renderer_.refresh(*console_));
  }

  // The cursor comes back in the user's shape.
  void giveBack(bool forGood) override {
    prepareRefresh();
    send(forGood ? renderer_.finish(console_) : renderer_.release(console_));
    SetConsoleMode(state_.output, state_.userModes);
    const CONSOLE_CURSOR_INFO shown{state_.userCursor.dwSize, TRUE};
    SetConsoleCursorInfo(state_.output, &shown);
  }
  void reclaim() override {
    SetConsoleMode(state_.output, state_.userModes | kProgramOutputModes);
    send(renderer_.begin());
  }

  // A window made larger or smaller is laid out again; a run that draws before it clears the
  // screen lies where the console's cursor was.
  void prepareRefresh() {
    const TerminalSize size = windowOf(state_.output).size;
    if (size.rows != size_.rows || size.columns != size_.columns) {
      size_ = size;
      renderer_.resize(size_);
    }
    if (console_ != nullptr && !console_->cleared() && console_->cursorPlaced()) place();
  }

  void place() {
    if (placed_) return;
    placed_ = true;
    const ConsoleWindow window = windowOf(state_.output);
    start_ = placeStart(size_, window.cursor);
    renderer_.place(start_.originRow);
  }

  void send(std::string_view bytes) {
    const std::wstring text = wideFromUtf8(bytes);
    std::wstring_view left = text;
    while (!broken_ && !left.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(state_.output, left.data(), static_cast<DWORD>(left.size()), &written,
                         nullptr) ||
          written == 0) {
        broken_ = true;  // a console gone away: the run goes on without a screen
      }
      left.remove_prefix(std::min<std::size_t>(written, left.size()));
    }
  }

  ConsoleState state_;
  TerminalSize size_;
  TerminalRenderer renderer_;
  StartPlacement start_;
  ULONGLONG lastRefresh_ = 0;
  bool placed_ = false;
  bool broken_ = false;
};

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
  return std::make_unique<Win32Terminal>(state, windowOf(state.output).size);
}

}  // namespace decolor
