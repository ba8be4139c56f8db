#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "platform/terminal_renderer.h"

namespace decolor {
namespace {

using Clock = std::chrono::steady_clock;

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr std::chrono::milliseconds kRefreshInterval{16};
// How long a terminal may take to say where its cursor is; a terminal that never answers
// costs the run no more than this.
constexpr std::chrono::milliseconds kCursorReportWait{200};

// A coarse monotonic clock: changed() is called for every write to the console, so it must be
// cheap.
Clock::duration coarseNow() {
  timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TerminalSize sizeOf(int fd) {
  winsize window{};
  TerminalSize size;
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

void writeAll(int fd, std::string_view bytes, bool& broken) {
  while (!broken && !bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR) {
      broken = true;  // a hung-up terminal: the run goes on without a screen
    }
  }
}

struct CursorPosition {
  int row;
  int column;
};

// The position in the first complete cursor-position report ("ESC [ row ; column R") of
// `answer`; keys typed ahead may stand before it.
std::optional<CursorPosition> parseCursorReport(std::string_view answer) {
  const char* const end = answer.data() + answer.size();
  for (std::size_t start = answer.find("\x1b["); start != std::string_view::npos;
       start = answer.find("\x1b[", start + 1)) {
    CursorPosition position{};
    const auto [afterRow, rowError] = std::from_chars(answer.data() + start + 2, end, position.row);
    if (rowError != std::errc() || afterRow == end || *afterRow != ';') continue;
    const auto [afterColumn, columnError] = std::from_chars(afterRow + 1, end, position.column);
    if (columnError != std::errc() || afterColumn == end || *afterColumn != 'R') continue;
    return position;
  }
  return std::nullopt;
}

// Asks the terminal where its cursor is (ECMA-48 DSR 6); needs non-canonical input.
std::optional<CursorPosition> askCursorPosition(int fd) {
  bool broken = false;
  writeAll(fd, "\x1b[6n", broken);
  if (broken) return std::nullopt;
  std::string answer;
  const auto deadline = Clock::now() + kCursorReportWait;
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd input{fd, POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    answer.append(buffer, static_cast<std::size_t>(got));
    if (const std::optional<CursorPosition> position = parseCursorReport(answer)) return position;
  }
}

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(int fd, const termios& userModes, const termios& quietModes, TerminalSize size,
                StartPlacement start)
      : fd_(fd),
        userModes_(userModes),
        quietModes_(quietModes),
        start_(start),
        renderer_(size, start.originRow, glyphEncodingFromLocale()),
        stops_(fd, userModes, quietModes) {
    const StopSignalsHeld held;
    send(renderer_.begin());
    stops_.setStopBytes(renderer_.handBack(nullptr));
  }

  ~PosixTerminal() override {
    finish();
    ::close(fd_);
  }

  int startRow() const override { return start_.cursorRow; }
  int startColumn() const override { return start_.cursorColumn; }

  void attach(Console& console) override {
    console_ = &console;
    console.attach(this);
    refresh();
  }

  void finish() override {
    if (finished_) return;
    finished_ = true;
    // Also after a release: the report of a failed interpreter start may follow it.
    giveBack();
  }

  void bell() override {
    const StopSignalsHeld held;
    send("\a");
  }

  void discardKeys() override { tcflush(fd_, TCIFLUSH); }

  void changed() override {
    if (released_ || finished_ || console_ == nullptr) return;
    // After a resume at once: the screen may show the shell's text until then.
    if (stops_.resumed() || coarseNow() - lastRefresh_ >= kRefreshInterval) refresh();
  }

  void releaseTerminal() override {
    if (released_ || finished_) return;
    released_ = true;
    giveBack();
  }

  void reclaimTerminal() override {
    if (!released_ || finished_) return;
    released_ = false;
    const StopSignalsHeld held;
    tcsetattr(fd_, TCSANOW, &quietModes_);
    send(renderer_.begin());
    stops_.setStopBytes(renderer_.handBack(console_));
    stops_.setOwned(true);
  }

 private:
  // Rare next to changed(), which runs for every write to the console: kept out of its way.
  [[gnu::cold]] void refresh() {
    lastRefresh_ = coarseNow();
    if (console_ == nullptr) return;
    const StopSignalsHeld held;
    redrawAfterResume();
    send(renderer_.refresh(*console_));
    stops_.setStopBytes(renderer_.handBack(console_));
  }

  // The last refresh, the cursor shown, the user's modes: for the interpreter or for good.
  void giveBack() {
    const StopSignalsHeld held;
    stops_.setOwned(false);
    redrawAfterResume();
    send(renderer_.release(console_));
    tcsetattr(fd_, TCSANOW, &userModes_);
  }

  void redrawAfterResume() {
    if (stops_.takeResumed()) renderer_.redrawAll();
  }

  void send(std::string_view bytes) { writeAll(fd_, bytes, broken_); }

  int fd_;
  termios userModes_;
  termios quietModes_;
  StartPlacement start_;
  TerminalRenderer renderer_;
  StopSignals stops_;
  Console* console_ = nullptr;
  Clock::duration lastRefresh_{};
  bool broken_ = false;
  bool released_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<Terminal> Terminal::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios userModes{};
  if (tcgetattr(fd, &userModes) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Typed keys and "^C" must never land on the screen; Ctrl+C itself still raises SIGINT.
  termios quietModes = userModes;
  quietModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  termios askingModes = quietModes;
  askingModes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  askingModes.c_cc[VMIN] = 0;
  askingModes.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &askingModes);

  const TerminalSize size = sizeOf(fd);
  // A terminal that does not answer is taken to have its cursor on the bottom row, as after a
  // command typed at a full screen.
  const CursorPosition cursor = askCursorPosition(fd).value_or(CursorPosition{size.rows, 1});
  tcsetattr(fd, TCSANOW, &quietModes);
  return std::make_unique<PosixTerminal>(fd, userModes, quietModes, size,
                                         placeStart(size, cursor.row, cursor.column));
}

}  // namespace decolor
