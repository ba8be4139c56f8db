#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "platform/terminal_renderer.h"
#include "platform/terminal_signals-posix.h"

namespace decolor {
namespace {

using Clock = std::chrono::steady_clock;

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr std::chrono::milliseconds kRefreshInterval{16};
// How long a terminal may take to say where its cursor is before the run goes on without
// knowing; most answer within milliseconds, a slow link within a few hundred.
constexpr std::chrono::milliseconds kCursorReportWait{500};
// How long after the question a late answer is still waited for, and dropped, when the terminal
// is given back, so that it never reaches the shell as typed keys. A terminal that never answers
// costs a run no more than this.
constexpr std::chrono::milliseconds kLateReportWait{1500};

// The terminal's size; the PC's 80x25 when it does not say.
TerminalSize sizeOf(int fd) {
  winsize window{};
  TerminalSize size;
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  return size;
}

// The glyphs the user's locale (LC_ALL, LC_CTYPE, LANG) can show; ASCII when it is not UTF-8 or
// cannot be set. Only the character set is asked for: the program's own LC_CTYPE stays as it was.
GlyphEncoding glyphEncodingFromLocale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  GlyphEncoding encoding = GlyphEncoding::Ascii;
  if (std::setlocale(LC_CTYPE, "") != nullptr && codesetIsUtf8(nl_langinfo(CODESET))) {
    encoding = GlyphEncoding::Utf8;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return encoding;
}

// TERM names no terminal that draws: as a build tool's plain output, no screen at all.
bool termIsDumb() {
  const char* term = std::getenv("TERM");
  return term == nullptr || std::string_view(term).empty() || std::string_view(term) == "dumb";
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

// Reads what the terminal sends until a whole cursor-position report has come or the deadline
// has passed; needs non-canonical input. What stands around the report is dropped.
std::optional<ScreenPosition> readCursorReport(int fd, Clock::time_point deadline) {
  std::string answer;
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
    if (const std::optional<ScreenPosition> position = parseCursorReport(answer)) return position;
  }
}

// Typed keys and "^C" must never land on the screen; Ctrl+C itself still raises SIGINT.
termios quietModesOf(const termios& userModes) {
  termios quiet = userModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return quiet;
}

// For the terminal's answer: bytes as they come, without waiting for a line.
termios askingModesOf(const termios& quietModes) {
  termios asking = quietModes;
  asking.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  asking.c_cc[VMIN] = 0;
  asking.c_cc[VTIME] = 0;
  return asking;
}

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(int fd, const termios& userModes, TerminalSize size, GlyphEncoding glyphs)
      : fd_(fd),
        userModes_(userModes),
        quietModes_(quietModesOf(userModes)),
        askingModes_(askingModesOf(quietModes_)),
        size_(size),
        renderer_(size, 1, glyphs),
        signals_(fd, userModes_, quietModes_, kRefreshInterval) {
    const TerminalSignalsHeld held;
    signals_.setStopBytes(renderer_.handBack(nullptr));
    // The modes change last, once nothing can fail: from here the destructor restores them.
    tcsetattr(fd_, TCSANOW, &quietModes_);
    send(renderer_.begin());
  }

  ~PosixTerminal() override {
    finish();
    ::close(fd_);
  }

  ScreenPosition startCursor() override {
    const TerminalSignalsHeld held;
    place();
    return start_.cursor;
  }

  void bell() override {
    const TerminalSignalsHeld held;
    send("\a");
  }

  void discardKeys() override { tcflush(fd_, TCIFLUSH); }

 private:
  // At once after a resume or a new size: until then the screen may show the shell's text, or
  // rows laid out for the old size.
  bool refreshDue() override { return signals_.refreshDue(); }

  void refresh() override {
    signals_.refreshed();
    if (console_ == nullptr) return;
    const TerminalSignalsHeld held;
    prepareRefresh();
    send(renderer_.refresh(*console_));
    signals_.setStopBytes(renderer_.handBack(console_));
  }

  void giveBack(bool forGood) override {
    const TerminalSignalsHeld held;
    signals_.setOwned(false);
    prepareRefresh();
    send(forGood ? renderer_.finish(console_) : renderer_.release(console_));
    dropLateAnswer();
    tcsetattr(fd_, TCSANOW, &userModes_);
  }
  void reclaim() override {
    const TerminalSignalsHeld held;
    tcsetattr(fd_, TCSANOW, &quietModes_);
    send(renderer_.begin());
    signals_.setStopBytes(renderer_.handBack(console_));
    signals_.setOwned(true);
  }

  // What a refresh takes first: a resume or a new size, and where the model lies over the user's
  // text when it draws before the first clear.
  void prepareRefresh() {
    if (signals_.takeResumed()) renderer_.redrawAll();
    takeNewSize();
    if (console_ != nullptr && !console_->cleared() && console_->cursorPlaced()) place();
  }

  // The terminal is asked where its cursor stands once, and only by a run that needs it: one
  // that writes before it clears the screen. Call with the signals held.
  void place() {
    if (placed_) return;
    placed_ = true;
    takeNewSize();
    // A terminal that does not answer is taken to have its cursor on the bottom row, as after a
    // command typed at a full screen.
    start_ = placeStart(size_, askCursorPosition().value_or(ScreenPosition{size_.rows, 1}));
    renderer_.place(start_.originRow);
  }

  void takeNewSize() {
    if (!signals_.takeResized()) return;
    size_ = sizeOf(fd_);
    renderer_.resize(size_);
  }

  // ECMA-48 DSR 6, answered as typed keys would be.
  std::optional<ScreenPosition> askCursorPosition() {
    tcsetattr(fd_, TCSANOW, &askingModes_);
    send("\x1b[6n");
    askedAt_ = Clock::now();
    std::optional<ScreenPosition> cursor;
    if (!broken_) cursor = readCursorReport(fd_, askedAt_ + kCursorReportWait);
    tcsetattr(fd_, TCSANOW, &quietModes_);
    answerPending_ = !cursor && !broken_;
    return cursor;
  }

  void dropLateAnswer() {
    if (!answerPending_) return;
    answerPending_ = false;
    tcsetattr(fd_, TCSANOW, &askingModes_);
    readCursorReport(fd_, askedAt_ + kLateReportWait);
  }

  void send(std::string_view bytes) { writeAll(fd_, bytes, broken_); }

  int fd_;
  termios userModes_;
  termios quietModes_;
  termios askingModes_;
  TerminalSize size_;
  TerminalRenderer renderer_;
  TerminalSignals signals_;
  StartPlacement start_;
  Clock::time_point askedAt_{};
  bool placed_ = false;
  bool answerPending_ = false;
  bool broken_ = false;
};

// In the background the terminal belongs to someone else: the run neither draws nor touches its
// modes, and its report on standard error must not stop it, even under "stty tostop".
void keepGoingInTheBackground() {
  std::signal(SIGTTOU, SIG_IGN);
  std::signal(SIGTTIN, SIG_IGN);
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  termios userModes{};
  const bool foreground = tcgetpgrp(fd) == getpgrp();
  if (!foreground || termIsDumb() || tcgetattr(fd, &userModes) != 0) {
    ::close(fd);
    if (!foreground) keepGoingInTheBackground();
    return nullptr;
  }
  return std::make_unique<PosixTerminal>(fd, userModes, sizeOf(fd), glyphEncodingFromLocale());
}

}  // namespace decolor
