#include "terminal/terminal_signals-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "pty_harness.h"

namespace decolor {
namespace {

using namespace std::chrono_literals;
using testing::PtyOptions;
using testing::PtySession;

bool foregroundNow(TerminalSignals& signals) {
  const TerminalSignalsHeld held;
  return signals.inForeground();
}

// A resume in the background ("bg") leaves a redraw waiting for the foreground. Until then no
// refresh may be due but by the tick, or every console change of the run would ask the terminal
// whose it is (several system calls a line).
TEST(TerminalSignals, AResumeInTheBackgroundIsDueOnlyOnceTheTerminalIsTheRunsAgain) {
  PtyOptions options;
  options.inBackground = true;
  PtySession session(
      [] {
        const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        termios modes{};
        if (fd < 0 || tcgetattr(fd, &modes) != 0) return 10;
        // No tick within the test: only the resume can make a refresh due.
        TerminalSignals signals(fd, modes, modes, std::chrono::hours(1));
        raise(SIGCONT);
        if (signals.refreshDue()) return 1;
        if (foregroundNow(signals)) return 2;
        if (signals.refreshDue()) return 3;
        signal(SIGTTOU, SIG_IGN);
        if (tcsetpgrp(fd, getpgrp()) != 0) return 11;
        if (!foregroundNow(signals)) return 4;
        if (!signals.refreshDue()) return 5;  // the whole screen again, at once
        {
          const TerminalSignalsHeld held;
          if (!signals.takeResumed()) return 6;
        }
        signals.refreshed();
        return signals.refreshDue() ? 7 : 0;
      },
      options);
  EXPECT_EQ(session.waitForExit().code, 0);
}

}  // namespace
}  // namespace decolor
