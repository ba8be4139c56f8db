#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/terminal.h"
#include "terminal/terminal_renderer.h"
#include "terminal/terminal_signals-posix.h"

namespace decolor {
namespace {

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr std::chrono::milliseconds kRefreshInterval{16};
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

// Typed keys and "^C" must never land on the screen; Ctrl+C itself still raises SIGINT.
termios quietModesOf(const termios& userModes) {
  termios quiet = userModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  return quiet;
}

class PosixTerminal final : public Terminal {
 public:
  PosixTerminal(int fd, const termios& userModes, TerminalSize size, GlyphEncoding glyphs)
      : fd_(fd),
        userModes_(userModes),
        quietModes_(quietModesOf(userModes)),
        size_(size),
        renderer_(size, glyphs),
        signals_(fd, userModes_, quietModes_, kRefreshInterval) {
    const TerminalSignalsHeld held;
    signals_.setStopBytes(renderer_.handBack(nullptr, HandBackCursor::PromptLine));
    // The modes change last, once nothing can fail: from here the destructor restores them.
    tcsetattr(fd_, TCSANOW, &quietModes_);
    send(renderer_.begin());
  }

  ~PosixTerminal() override {
    finish();
    ::close(fd_);
  }

  // The terminal is never asked where its cursor is: until the first clear the renderer draws
  // relative to it.
  ScreenPosition startCursor() override { return kRelativeStart; }

  void bell() override {
    const TerminalSignalsHeld held;
    send("\a");
  }

  void discardKeys() override { tcflush(fd_, TCIFLUSH); }

 private:
  // At once after a resume or a new size: until then the screen may show the shell's text, or
  // rows laid out for the old size.
  bool refreshDue() override { return signals_.refreshDue(); }

  // In the background the run goes on converting and draws nothing.
  void refresh() override {
    signals_.refreshed();
    if (console_ == nullptr) return;
    const TerminalSignalsHeld held;
    if (!signals_.inForeground()) return;
    prepareRefresh();
    send(renderer_.refresh(*console_));
    signals_.setStopBytes(renderer_.handBack(console_, HandBackCursor::PromptLine));
  }

  // In the background the stop has given the user's modes back already.
  void giveBack(bool forGood) override {
    const TerminalSignalsHeld held;
    const bool foreground = signals_.inForeground();
    signals_.setOwned(false);
    if (!foreground) return;
    prepareRefresh();
    send(forGood ? renderer_.finish(console_) : renderer_.release(console_));
    tcsetattr(fd_, TCSANOW, &userModes_);
  }
  void takeBack() override {
    const TerminalSignalsHeld held;
    tcsetattr(fd_, TCSANOW, &quietModes_);
    send(renderer_.begin());
    signals_.setStopBytes(renderer_.handBack(console_, HandBackCursor::PromptLine));
    signals_.setOwned(true);
  }

  // What a refresh takes first: a resume or a new size.
  void prepareRefresh() {
    if (signals_.takeResumed()) {
      send(renderer_.begin());
      renderer_.resumed(console_);
    }
    takeNewSize();
  }

  void takeNewSize() {
    if (!signals_.takeResized()) return;
    size_ = sizeOf(fd_);
    renderer_.resize(size_);
  }

  void send(std::string_view bytes) { writeAll(fd_, bytes, broken_); }

  int fd_;
  termios userModes_;
  termios quietModes_;
  TerminalSize size_;
  TerminalRenderer renderer_;
  TerminalSignals signals_;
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
