#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "terminal/terminal_signals-posix.h"

namespace decolor {
namespace {

constexpr char kHideCursor[] = "\x1b[?25l";

// What the handlers need, set up before they are installed; the flags and the stop bytes change
// only while the signals are held.
struct SignalState {
  int fd = -1;
  termios userModes{};
  termios programModes{};
  volatile std::sig_atomic_t owned = 0;
  // Resumed with the terminal in another process group's hands (the shell's "bg"): the terminal
  // is left alone until the run is in the foreground again.
  volatile std::sig_atomic_t background = 0;
  volatile std::sig_atomic_t resumed = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t ticked = 0;
  std::array<char, 64> stopBytes{};
  volatile std::sig_atomic_t stopLength = 0;
  bool stopInstalled = false;
  bool continueInstalled = false;
  bool windowInstalled = false;
  // Without a timer every change is drawn at once: slower, never stale.
  bool tickMade = false;
  timer_t tick{};
  itimerspec tickInterval{};
  struct sigaction previousStop {};
  struct sigaction previousContinue {};
  struct sigaction previousWindow {};
  struct sigaction previousTick {};
};

SignalState state;

void writeQuietly(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(state.fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written >= 0 || errno != EINTR) {
      return;
    }
  }
}

// The modes first: once the cursor shows, the user's shell may already read the keys.
void giveBack() {
  if (state.owned == 0 || state.background != 0) return;
  tcsetattr(state.fd, TCSANOW, &state.userModes);
  writeQuietly(state.stopBytes.data(), static_cast<std::size_t>(state.stopLength));
}

// Changing the modes from the background would stop the run again at once.
void takeBack() {
  state.resumed = 1;
  if (state.owned == 0) return;
  state.background = tcgetpgrp(state.fd) != getpgrp() ? 1 : 0;
  if (state.background != 0) return;
  tcsetattr(state.fd, TCSANOW, &state.programModes);
  writeQuietly(kHideCursor, sizeof kHideCursor - 1);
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
  giveBack();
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
  takeBack();
  errno = savedErrno;
}

// Also a resume after a stop the program did not see (SIGSTOP): the shell may have changed the
// terminal's modes and written over the screen.
void onContinue(int) {
  const int savedErrno = errno;
  takeBack();
  errno = savedErrno;
}

void onWindowChange(int) { state.resized = 1; }

void onTick(int) { state.ticked = 1; }

// A real-time signal, so that the tick is never taken for a signal a user or a tool may send.
int tickSignal() { return SIGRTMIN; }

void makeTick(std::chrono::milliseconds interval) {
  // The handler first: the default action of a real-time signal ends the process.
  const struct sigaction onTickAction = handlerFor(onTick, 0);
  sigaction(tickSignal(), &onTickAction, &state.previousTick);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = tickSignal();
  state.tickMade = timer_create(CLOCK_MONOTONIC, &event, &state.tick) == 0;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval);
  state.tickInterval.it_interval.tv_sec = seconds.count();
  state.tickInterval.it_interval.tv_nsec =
      std::chrono::duration_cast<std::chrono::nanoseconds>(interval - seconds).count();
  state.tickInterval.it_value = state.tickInterval.it_interval;
}

// A mask inherited from whoever started the run must not hold every tick back.
void unblockTick() {
  sigset_t tick;
  sigemptyset(&tick);
  sigaddset(&tick, tickSignal());
  sigprocmask(SIG_UNBLOCK, &tick, nullptr);
}

// The tick runs only while the terminal is the program's: it would only wake an idle process.
void runTick(bool running) {
  if (!state.tickMade) return;
  const itimerspec stopped{};
  timer_settime(state.tick, 0, running ? &state.tickInterval : &stopped, nullptr);
}

// The timer first, so that no tick comes after its handler is gone.
void removeTick() {
  if (state.tickMade) timer_delete(state.tick);
  state.tickMade = false;
  sigaction(tickSignal(), &state.previousTick, nullptr);
}

bool install(int signalNumber, const struct sigaction& action, struct sigaction& previous) {
  sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return false;
  sigaction(signalNumber, &action, nullptr);
  return true;
}

}  // namespace

TerminalSignals::TerminalSignals(int fd, const termios& userModes, const termios& programModes,
                                 std::chrono::milliseconds refreshInterval) {
  {
    TerminalSignalsHeld held;
    state.fd = fd;
    state.userModes = userModes;
    state.programModes = programModes;
    state.owned = 1;
    state.background = 0;
    state.resumed = 0;
    state.resized = 0;
    state.ticked = 0;
    state.stopLength = 0;
    // The resume handler runs after the stop handler has put itself back.
    state.stopInstalled = install(SIGTSTP, handlerFor(onStop, SIGCONT), state.previousStop);
    state.continueInstalled = install(SIGCONT, handlerFor(onContinue, 0), state.previousContinue);
    state.windowInstalled = install(SIGWINCH, handlerFor(onWindowChange, 0), state.previousWindow);
  }
  // Once `held` has put the mask back as it was.
  makeTick(refreshInterval);
  runTick(true);
  unblockTick();
}

TerminalSignals::~TerminalSignals() {
  TerminalSignalsHeld held;
  removeTick();
  if (state.stopInstalled) sigaction(SIGTSTP, &state.previousStop, nullptr);
  if (state.continueInstalled) sigaction(SIGCONT, &state.previousContinue, nullptr);
  if (state.windowInstalled) sigaction(SIGWINCH, &state.previousWindow, nullptr);
  state.stopInstalled = false;
  state.continueInstalled = false;
  state.windowInstalled = false;
  state.owned = 0;
}

void TerminalSignals::setOwned(bool owned) {
  state.owned = owned ? 1 : 0;
  runTick(owned);
}

void TerminalSignals::setStopBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), state.stopBytes.size());
  std::memcpy(state.stopBytes.data(), bytes.data(), length);
  state.stopLength = static_cast<std::sig_atomic_t>(length);
}

bool TerminalSignals::inForeground() {
  if (state.background == 0) return true;
  // Blocked, SIGTTOU cannot stop the run should it go back to the background meanwhile.
  sigset_t terminalOutput;
  sigset_t previous;
  sigemptyset(&terminalOutput);
  sigaddset(&terminalOutput, SIGTTOU);
  sigprocmask(SIG_BLOCK, &terminalOutput, &previous);
  if (tcgetpgrp(state.fd) == getpgrp()) {
    tcsetattr(state.fd, TCSANOW, &state.programModes);
    state.background = 0;
    state.resumed = 1;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  return state.background == 0;
}

bool TerminalSignals::takeResumed() {
  const bool resumed = state.resumed != 0;
  state.resumed = 0;
  return resumed;
}

bool TerminalSignals::takeResized() {
  const bool resized = state.resized != 0;
  state.resized = 0;
  return resized;
}

bool TerminalSignals::refreshDue() const {
  return state.ticked != 0 || state.resumed != 0 || state.resized != 0 || !state.tickMade;
}

void TerminalSignals::refreshed() { state.ticked = 0; }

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
