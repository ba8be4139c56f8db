#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/terminal.h"
#include "terminal/terminal_codes.h"
#include "terminal/terminal_renderer.h"
#include "terminal/terminal_signals-posix.h"

namespace decolor {
namespace {

// A video card shows its memory about 60 times a second; more often costs time and shows nothing.
constexpr std::chrono::milliseconds kRefreshInterval{16};

// The coarse clock: read without a system call, and fine enough for the refresh rate.
std::chrono::nanoseconds coarseNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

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

}  // namespace

// The terminal device, the user's modes and the program's, the renderer and the signals that
// concern the terminal.
struct Terminal::Host {
  Host(int fd, const termios* userModes, TerminalSize size, GlyphEncoding glyphs)
      : fd(fd),
        size(size),
        renderer(size, glyphs, coloursOfTerm(std::getenv("TERM"))),
        signals(fd, userModes) {}
  ~Host() { ::close(fd); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  void send(std::string_view bytes) { writeAll(fd, bytes, broken); }

  // What a refresh takes first: a resume or a new size. A resize while the run was stopped went
  // to the shell alone, so a resume asks the size again.
  void prepareRefresh(const Console* console) {
    const bool resumed = signals.takeResumed();
    if (resumed) {
      send(renderer.begin());
      renderer.resumed(console);
    }
    const bool resized = signals.takeResized();
    if (!resized && !resumed) return;
    const TerminalSize now = sizeOf(fd);
    if (resized || now.rows != size.rows || now.columns != size.columns) {
      size = now;
      renderer.resize(size);
    }
  }

  int fd;
  TerminalSize size;
  TerminalRenderer renderer;
  TerminalSignals signals;
  std::chrono::nanoseconds lastRefresh{};
  bool broken = false;
};

Terminal::Terminal(std::unique_ptr<Host> host) : host_(std::move(host)) {
  const TerminalSignalsHeld held;
  host_->signals.setStopBytes(host_->renderer.handOverBytes(nullptr, HandOverCursor::PromptLine));
  // The modes change last, once nothing can fail: from here the destructor restores them. Started
  // in the background, the run takes the terminal once it is in the foreground.
  if (!host_->signals.inForeground()) return;
  host_->signals.takeModes();
  host_->send(host_->renderer.begin());
}

Terminal::~Terminal() { finish(); }

// The terminal is never asked where its cursor is: until the first clear the renderer draws
// relative to it.
ScreenPosition Terminal::startCursor() { return kRelativeStart; }

void Terminal::bell() {
  const TerminalSignalsHeld held;
  host_->send(terminalCode(TerminalCode::Bell));
}

// In the background the keys are another job's, and reaching for them would stop the run.
void Terminal::discardKeys() {
  const TerminalSignalsHeld held;
  if (host_->signals.inForeground()) tcflush(host_->fd, TCIFLUSH);
}

// At once after a resume or a new size: until then the screen may show the shell's text, or rows
// laid out for the old size.
bool Terminal::refreshDue() {
  return host_->signals.eventWaits() || coarseNow() - host_->lastRefresh >= kRefreshInterval;
}

// In the background the run goes on converting and draws nothing.
void Terminal::refresh() {
  host_->lastRefresh = coarseNow();
  if (console_ == nullptr) return;
  const TerminalSignalsHeld held;
  if (!host_->signals.inForeground()) return;
  host_->prepareRefresh(console_);
  host_->send(host_->renderer.refresh(*console_));
  host_->signals.setStopBytes(host_->renderer.handOverBytes(console_, HandOverCursor::PromptLine));
}

// In the background the stop has given the user's modes back already.
void Terminal::hostHandOver(bool forGood) {
  const TerminalSignalsHeld held;
  const bool foreground = host_->signals.inForeground();
  host_->signals.setOwned(false);
  if (!foreground) return;
  host_->prepareRefresh(console_);
  host_->send(forGood ? host_->renderer.finish(console_) : host_->renderer.handOver(console_));
  host_->signals.giveModesBack();
}

// In the background the modes wait for the foreground, as after a resume there.
void Terminal::hostTakeBack() {
  const TerminalSignalsHeld held;
  host_->signals.setOwned(true);
  if (!host_->signals.inForeground()) return;
  host_->signals.takeModes();
  host_->send(host_->renderer.begin());
  host_->signals.setStopBytes(host_->renderer.handOverBytes(console_, HandOverCursor::PromptLine));
}

namespace {

// In the background the terminal belongs to someone else: the run neither draws nor touches its
// modes until it is brought to the foreground, and its report on standard error must not stop
// it, even under "stty tostop".
void keepGoingInTheBackground() {
  std::signal(SIGTTOU, SIG_IGN);
  std::signal(SIGTTIN, SIG_IGN);
}

}  // namespace

// Sent to the background since it started, the run's screen is out of sight as if it had been
// started there, and so is its report.
bool Terminal::outOfSight() {
  const TerminalSignalsHeld held;
  if (host_->signals.inForeground()) return false;
  keepGoingInTheBackground();
  return true;
}

std::unique_ptr<Terminal> Terminal::open() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  const bool foreground = tcgetpgrp(fd) == getpgrp();
  if (!foreground) keepGoingInTheBackground();
  termios userModes{};
  if (termIsDumb() || (foreground && tcgetattr(fd, &userModes) != 0)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<Terminal>(new Terminal(std::make_unique<Host>(
      fd, foreground ? &userModes : nullptr, sizeOf(fd), glyphEncodingFromLocale())));
}

}  // namespace decolor
