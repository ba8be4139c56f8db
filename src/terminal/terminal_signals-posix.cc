#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "terminal/terminal_codes.h"
#include "terminal/terminal_signals-posix.h"

namespace decolor {

// What the handlers need, set up before they are installed; the flags and the stop bytes change
// only while the signals are held.
struct TerminalSignalState {
  int fd = -1;
  // Unknown until the terminal is first the run's when the run starts in the background.
  volatile std::sig_atomic_t modesKnown = 0;
  termios userModes{};
  termios programModes{};
  volatile std::sig_atomic_t owned = 0;
  // Resumed with the terminal in another process group's hands (the shell's "bg"): the terminal
  // is left alone until the run is in the foreground again.
  volatile std::sig_atomic_t background = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t resized = 0;
  std::array<char, 64> stopBytes{};
  volatile std::sig_atomic_t stopLength = 0;
  bool stopInstalled = false;
  bool continueInstalled = false;
  bool windowInstalled = false;
  struct sigaction previousStop {};
  struct sigaction previousContinue {};
  struct sigaction previousWindow {};
};

namespace {

// The state of the session's signals while it lasts: the handlers' only way to it.
TerminalSignalState* active = nullptr;

void writeQuietly(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(active->fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written >= 0 || errno != EINTR) {
      return;
    }
  }
}

// Typed keys and "^C" must never land on the screen; Ctrl+C itself still raises SIGINT. A break
// key must not drop the screen output the terminal has not shown yet either (NOFLSH): the
// renderer counts it as shown.
termios programModesFor(const termios& userModes) {
  termios quiet = userModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  quiet.c_lflag |= NOFLSH;
  return quiet;
}

// Also in a handler: every call here is safe in one.
void takeProgramModes() {
  if (active->modesKnown == 0 && tcgetattr(active->fd, &active->userModes) == 0) {
    active->programModes = programModesFor(active->userModes);
    active->modesKnown = 1;
  }
  if (active->modesKnown != 0) tcsetattr(active->fd, TCSANOW, &active->programModes);
}

// Without NOFLSH a key typed while the output is on its way would throw the rest away.
void giveUserModesBack() {
  if (active->modesKnown != 0) tcsetattr(active->fd, TCSADRAIN, &active->userModes);
}

// The modes first: once the cursor shows, the user's shell may already read the keys.
void handOverOnStop() {
  if (active->owned == 0 || active->background != 0) return;
  giveUserModesBack();
  writeQuietly(active->stopBytes.data(), static_cast<std::size_t>(active->stopLength));
}

// Changing the modes from the background would stop the run again at once.
void takeBackOnResume() {
  active->resumed = 1;
  active->background = tcgetpgrp(active->fd) != getpgrp() ? 1 : 0;
  if (active->owned == 0 || active->background != 0) return;
  takeProgramModes();
  constexpr std::string_view kHideCursor = terminalCode(TerminalCode::HideCursor);
  writeQuietly(kHideCursor.data(), kHideCursor.size());
}

struct sigaction handlerFor(void (*handler)(int), int alsoHeld) {
  struct sigaction action {};
  action.sa_handler = handler;
  // File operations of the run must not fail with EINTR because the user stopped it.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  if (alsoHeld != 0) sigaddset(&action.sa_mask, alsoHeld);
  return action;
}

// Stops the process by the signal's default action, then takes the terminal back: also when no
// resume handler runs (SIGCONT ignored) or the stop is refused (an orphaned process group).
void onStop(int) {
  const int savedErrno = errno;
  handOverOnStop();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, nullptr);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until resumed
  const struct sigaction ours = handlerFor(onStop, SIGCONT);
  sigaction(SIGTSTP, &ours, nullptr);
  takeBackOnResume();
  errno = savedErrno;
}

// Also a resume after a stop the program did not see (SIGSTOP): the shell may have changed the
// terminal's modes and written over the screen.
void onContinue(int) {
  const int savedErrno = errno;
  takeBackOnResume();
  errno = savedErrno;
}

void onWindowChange(int) { active->resized = 1; }

bool install(int signalNumber, const struct sigaction& action, struct sigaction& previous) {
  sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return false;
  sigaction(signalNumber, &action, nullptr);
  return true;
}

}  // namespace

TerminalSignals::TerminalSignals(int fd, const termios* userModes)
    : state_(std::make_unique<TerminalSignalState>()) {
  {
    TerminalSignalsHeld held;
    active = state_.get();
    state_->fd = fd;
    state_->modesKnown = userModes != nullptr ? 1 : 0;
    if (userModes != nullptr) {
      state_->userModes = *userModes;
      state_->programModes = programModesFor(*userModes);
    }
    state_->owned = 1;
    state_->background = userModes == nullptr ? 1 : 0;
    state_->resumed = 0;
    state_->resized = 0;
    state_->stopLength = 0;
    // The resume handler runs after the stop handler has put itself back.
    state_->stopInstalled = install(SIGTSTP, handlerFor(onStop, SIGCONT), state_->previousStop);
    state_->continueInstalled =
        install(SIGCONT, handlerFor(onContinue, 0), state_->previousContinue);
    state_->windowInstalled =
        install(SIGWINCH, handlerFor(onWindowChange, 0), state_->previousWindow);
  }
}

TerminalSignals::~TerminalSignals() {
  TerminalSignalsHeld held;
  if (state_->stopInstalled) sigaction(SIGTSTP, &state_->previousStop, nullptr);
  if (state_->continueInstalled) sigaction(SIGCONT, &state_->previousContinue, nullptr);
  if (state_->windowInstalled) sigaction(SIGWINCH, &state_->previousWindow, nullptr);
  state_->stopInstalled = false;
  state_->continueInstalled = false;
  state_->windowInstalled = false;
  state_->owned = 0;
  active = nullptr;
}

void TerminalSignals::setOwned(bool owned) { state_->owned = owned ? 1 : 0; }

void TerminalSignals::setStopBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), state_->stopBytes.size());
  std::memcpy(state_->stopBytes.data(), bytes.data(), length);
  state_->stopLength = static_cast<std::sig_atomic_t>(length);
}

void TerminalSignals::takeModes() { takeProgramModes(); }

void TerminalSignals::giveModesBack() { giveUserModesBack(); }

bool TerminalSignals::inForeground() {
  if (state_->background == 0) return true;
  // Blocked, SIGTTOU cannot stop the run should it go back to the background meanwhile.
  sigset_t terminalOutput;
  sigset_t previous;
  sigemptyset(&terminalOutput);
  sigaddset(&terminalOutput, SIGTTOU);
  sigprocmask(SIG_BLOCK, &terminalOutput, &previous);
  if (tcgetpgrp(state_->fd) == getpgrp()) {
    takeProgramModes();
    state_->background = 0;
    state_->resumed = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return state_->background == 0;
}

bool TerminalSignals::takeResumed() {
  const bool resumed = state_->resumed != 0;
  state_->resumed = 0;
  return resumed;
}

bool TerminalSignals::takeResized() {
  const bool resized = state_->resized != 0;
  state_->resized = 0;
  return resized;
}

// A resume in the background waits for the foreground, which a refresh looks for at the refresh
// rate: taken as due at once, it would have every change of the run ask the terminal whose it is.
bool TerminalSignals::eventWaits() const {
  const bool resumedHere = state_->resumed != 0 && state_->background == 0;
  return resumedHere || state_->resized != 0;
}

TerminalSignalsHeld::TerminalSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTSTP);
  sigaddset(&held, SIGCONT);
  sigaddset(&held, SIGWINCH);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

TerminalSignalsHeld::~TerminalSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace decolor
