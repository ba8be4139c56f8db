#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>

#include "platform/ending_signals-posix.h"
#include "terminal/break_key.h"

namespace decolor {
namespace {

constexpr const auto& kBreakSignals = kEndingSignals;

Console* breakConsole = nullptr;
volatile std::sig_atomic_t breakSignal = 0;

void onBreakSignal(int signalNumber) {
  if (breakSignal == 0) breakSignal = signalNumber;
  breakConsole->requestBreak();
}

}  // namespace

void installBreakHandlers(Console& console) {
  breakConsole = &console;
  struct sigaction action {};
  action.sa_handler = onBreakSignal;
  // File operations of the run must not fail with EINTR because a key was pressed.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kBreakSignals) sigaddset(&action.sa_mask, signalNumber);
  for (int signalNumber : kBreakSignals) {
    struct sigaction previous {};
    sigaction(signalNumber, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
}

void endByBreakSignal() {
  const int signalNumber = breakSignal != 0 ? static_cast<int>(breakSignal) : SIGINT;
  signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signalNumber);
  // Not reached unless the signal cannot end the process; end as a shell reports it.
  _exit(128 + signalNumber);
}

}  // namespace decolor
