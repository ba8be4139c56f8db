#include "terminal/terminal_signals-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pty_harness.h"

namespace decolor {
namespace {

using testing::PtyOptions;
using testing::PtySession;

bool foregroundNow(TerminalSignals& signals) {
  const TerminalSignalsHeld held;
  return signals.inForeground();
}

// A resume in the background ("bg"), or a start there ("&"), leaves a redraw waiting for the
// foreground. Until then no event may make a refresh due, or every console change of the run would
// ask the terminal whose it is (several system calls a line); once there, the program's modes are
// taken.
TEST(TerminalSignals, InTheBackgroundARefreshIsDueOnlyOnceTheTerminalIsTheRunsAgain) {
  for (const bool startedThere : {false, true}) {
    SCOPED_TRACE(startedThere ? "started in the background" : "resumed in the background");
    PtyOptions options;
    options.inBackground = true;
    PtySession session(
        [startedThere] {
          const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY);
          termios modes{};
          if (fd < 0 || tcgetattr(fd, &modes) != 0 || (modes.c_lflag & ECHO) == 0) return 10;
          TerminalSignals signals(fd, startedThere ? nullptr : &modes);
          if (!startedThere) raise(SIGCONT);
          if (signals.eventWaits()) return 1;
          if (foregroundNow(signals)) return 2;
          if (signals.eventWaits()) return 3;
          signal(SIGTTOU, SIG_IGN);
          if (tcsetpgrp(fd, getpgrp()) != 0) return 11;
          if (!foregroundNow(signals)) return 4;
          if (!signals.eventWaits()) return 5;  // the whole screen again, at once
          {
            const TerminalSignalsHeld held;
            if (!signals.takeResumed()) return 6;
          }
          if (signals.eventWaits()) return 7;
          if (tcgetattr(fd, &modes) != 0 || (modes.c_lflag & ECHO) != 0) return 8;
          return 0;
        },
        options);
    EXPECT_EQ(session.waitForExit().code, 0);
  }
}

}  // namespace
}  // namespace decolor
