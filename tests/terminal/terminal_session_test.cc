#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "pty_harness.h"

namespace decolor {
namespace {

using namespace std::chrono_literals;
using testing::inputLeft;
using testing::PtyOptions;
using testing::PtySession;
using testing::typedLineWaiting;
using testing::VirtualTerminal;

// The child's terminal session, with the glyphs of a UTF-8 locale unless told otherwise.
std::unique_ptr<Terminal> openTerminal(const char* locale = "C.UTF-8") {
  setenv("LC_ALL", locale, 1);
  return Terminal::open();
}

bool cursorHidden(const VirtualTerminal& screen) { return !screen.cursorVisible(); }

// A text at a place of the console, as the status screen writes its fields.
void writeAt(Console& console, int row, int column, const Text& text) {
  console.moveCursor(row, column);
  console.writeText(text);
}

bool ttyEchoes() {
  const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY);
  termios modes{};
  const bool echoes = fd >= 0 && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  ::close(fd);
  return echoes;
}

TEST(TerminalSession, ShowsTheConsoleOnTheTerminalOnlyAndGivesItBack) {
  char stdoutPath[] = "/tmp/decolor-terminal-stdout-XXXXXX";
  ::close(mkstemp(stdoutPath));
  PtyOptions options;
  options.stdoutPath = stdoutPath;
  PtySession session(
      [] {
        auto terminal = openTerminal();
        if (!terminal) return 3;
        Console console;
        terminal->attach(console);
        console.clearScreen();
        console.setColours(15, 4);
        writeAt(console, 12, 42, "HELLO \xC9\xCD\xBB");
        console.endLine();
        terminal->finish();
        terminal->finish();  // a second end changes nothing
        return 0;
      },
      options);
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  EXPECT_EQ(screen.rowText(12).substr(41, 15), "HELLO \u2554\u2550\u2557");
  EXPECT_EQ(screen.foreground(12, 42), 15);
  EXPECT_EQ(screen.background(12, 42), 1);
  EXPECT_EQ(screen.foreground(1, 1), 7) << "the cleared screen is light grey on black";
  EXPECT_EQ(screen.background(1, 1), 0);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorRow(), 13) << "the prompt goes below the lowest row the run wrote on";
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_TRUE(session.echoOn());

  std::ifstream captured(stdoutPath);
  std::stringstream content;
  content << captured.rdbuf();
  EXPECT_EQ(content.str(), "") << "nothing goes to standard output";
  std::remove(stdoutPath);
}

// A run that writes before it clears the screen writes a line break and its report: the terminal
// itself puts the report on the row below its cursor, scrolling at its last row.
TEST(TerminalSession, AReportBeforeAnyClearGoesBelowTheTerminalCursor) {
  const struct {
    const char* name;
    int rows;
    std::string shownBefore;
    int reportRow;  // where the report is at the end, from column 1
    int promptRow;  // where the cursor is at the end, in column 1
    int shellRow;   // where the shell's last text is at the end
  } cases[] = {
      {"after two lines", 25, "one\r\ntwo\r\nab", 4, 5, 3},
      {"tall terminal, cursor low", 40, std::string(34, '\n') + "abcd", 36, 37, 35},
      {"cursor on the last row: the whole terminal scrolls", 25, std::string(24, '\n') + "ab", 24,
       25, 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.rows = c.rows;
    options.shownBefore = c.shownBefore;
    PtySession session(
        [] {
          auto terminal = openTerminal();
          if (!terminal) return 3;
          Console console;
          terminal->attach(console);
          console.endLine();
          console.writeUnchecked("Error 53  at pgm-ctr: 110 ");
          terminal->finish();
          return 0;
        },
        options);
    const auto status = session.waitForExit();
    EXPECT_EQ(status.code, 0);
    const VirtualTerminal& screen = session.screen();
    EXPECT_EQ(screen.rowText(c.reportRow).substr(0, 26), "Error 53  at pgm-ctr: 110 ");
    EXPECT_EQ(screen.rowText(c.shellRow).substr(0, 2), "ab");
    EXPECT_EQ(screen.cursorRow(), c.promptRow);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(session.received().find("\x1b[6n"), std::string::npos) << "the terminal was asked";
  }
}

// Nothing is asked of the terminal, so nothing it answers can eat the keys typed ahead.
TEST(TerminalSession, KeysTypedAheadAreLeftForTheShell) {
  for (const bool clearFirst : {true, false}) {
    SCOPED_TRACE(clearFirst ? "clears first" : "writes first");
    PtySession session([clearFirst] {
      if (!typedLineWaiting()) return 4;
      auto terminal = openTerminal();
      if (!terminal) return 3;
      Console console;
      terminal->attach(console);
      if (clearFirst) console.clearScreen();
      console.endLine();
      console.writeText("X");
      terminal->finish();
      std::string line;
      std::getline(std::cin, line);
      return line == "typed" ? 0 : 1;
    });
    session.sendKeys("typed\n");
    EXPECT_EQ(session.waitForExit().code, 0);
    EXPECT_EQ(session.received().find("\x1b[6n"), std::string::npos);
  }
}

TEST(TerminalSession, NoScreenAndNoModeChangedOnADumbTerminalOrInTheBackground) {
  const struct {
    const char* name;
    const char* term;  // nothing: unset
    bool inBackground;
  } cases[] = {
      {"TERM=dumb", "dumb", false},
      {"TERM unset", nullptr, false},
      {"TERM empty", "", false},
      {"in the background", "xterm", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.inBackground = c.inBackground;
    PtySession session(
        [term = c.term, inBackground = c.inBackground] {
          if (term != nullptr) {
            setenv("TERM", term, 1);
          } else {
            unsetenv("TERM");
          }
          // In the background the session waits for the foreground, and draws nothing till then.
          const std::unique_ptr<Terminal> terminal = Terminal::open();
          if ((terminal != nullptr) != inBackground) return 1;
          if (terminal != nullptr) {
            Console console;
            terminal->attach(console);
            console.clearScreen();
            writeAt(console, 12, 42, "HELLO");
            if (!terminal->outOfSight()) return 3;
            terminal->finish();
          }
          // In the background a report on standard error must not stop the run (stty tostop).
          struct sigaction stop {};
          sigaction(SIGTTOU, nullptr, &stop);
          return !inBackground || stop.sa_handler == SIG_IGN ? 0 : 2;
        },
        options);
    EXPECT_EQ(session.waitForExit().code, 0);
    EXPECT_EQ(session.bytesReceived(), 0u);
    EXPECT_TRUE(session.echoOn());
  }
}

TEST(TerminalSession, TheLocaleChoosesTheGlyphsAndTheProgramsLocaleStaysUnchanged) {
  const struct {
    const char* locale;
    char32_t shown;
  } cases[] = {
      {"C.UTF-8", U'\u2554'},
      {"C", U'+'},
      {"POSIX", U'+'},
      {"xx_NOWHERE.UTF-8", U'+'},  // a locale that cannot be set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    PtySession session([locale = c.locale] {
      const std::string before = std::setlocale(LC_CTYPE, nullptr);
      auto terminal = openTerminal(locale);
      if (!terminal) return 3;
      if (std::setlocale(LC_CTYPE, nullptr) != before) return 1;
      Console console;
      terminal->attach(console);
      console.clearScreen();
      console.writeText("\xC9");
      terminal->finish();
      return 0;
    });
    EXPECT_EQ(session.waitForExit().code, 0);
    EXPECT_EQ(session.screen().character(1, 1), c.shown);
  }
}

TEST(TerminalSession, TypedKeysAreNotEchoedWhileItRuns) {
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    std::string line;
    std::getline(std::cin, line);
    terminal->finish();
    return line == "typed" ? 0 : 1;
  });
  ASSERT_TRUE(session.waitFor(cursorHidden));
  EXPECT_FALSE(session.echoOn());
  session.sendKeys("typed\n");
  const auto status = session.waitForExit();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(session.screen().rowText(1).find("typed"), std::string::npos);
  EXPECT_TRUE(session.echoOn());
  EXPECT_TRUE(session.screen().cursorVisible());
}

TEST(TerminalSession, DiscardedKeysNeverReachTheProgram) {
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 5000) != 1) return 4;  // the typed line has arrived
    terminal->discardKeys();
    const int left = poll(&input, 1, 0);
    terminal->finish();
    return left == 0 ? 0 : 1;
  });
  ASSERT_TRUE(session.waitFor(cursorHidden));
  session.sendKeys("abc\n");
  EXPECT_EQ(session.waitForExit().code, 0);
}

TEST(TerminalSession, BellRingsTheTerminalBell) {
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    terminal->bell();
    terminal->finish();
    return 0;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
  EXPECT_EQ(session.screen().bells(), 1);
}

TEST(TerminalSession, ManyQuickChangesAreShownAtVideoRateAndTheLastOneExactly) {
  constexpr int kWrites = 20000;
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    Console console;
    terminal->attach(console);
    console.clearScreen();
    for (int i = 1; i <= kWrites; ++i) {
      writeAt(console, 14, 42, std::to_string(i));
    }
    terminal->finish();
    return 0;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
  EXPECT_EQ(session.screen().rowText(14).substr(41, 5), std::to_string(kWrites));
  // Drawing every write would send about 10 bytes each.
  EXPECT_LT(session.bytesReceived(), kWrites * 10u / 4);
}

// The change after a pause is drawn while the run waits for a key: the refresh interval is
// over, and waiting (for the key, or in the pause) is not cut short by what keeps time. Also
// when the run was started with every signal blocked.
TEST(TerminalSession, AChangeAfterAPauseIsShownWhileTheRunGoesOn) {
  for (const bool startedBlocked : {false, true}) {
    SCOPED_TRACE(startedBlocked ? "signals blocked at start" : "no signal blocked");
    PtySession session([startedBlocked] {
      if (startedBlocked) {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, nullptr);
      }
      auto terminal = openTerminal();
      if (!terminal) return 3;
      Console console;
      terminal->attach(console);
      console.clearScreen();
      writeAt(console, 5, 5, "A");
      std::this_thread::sleep_for(50ms);
      writeAt(console, 5, 6, "B");
      char key = 0;
      const int tty = ::open("/dev/tty", O_RDONLY);
      const ssize_t got = ::read(tty, &key, 1);
      ::close(tty);
      terminal->finish();
      return got == 1 && key == 'g' ? 0 : 1;
    });
    ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
      return screen.rowText(5).substr(4, 2) == "AB";
    })) << "B is shown before the run ends";
    std::this_thread::sleep_for(100ms);
    session.sendKeys("g\n");
    const auto status = session.waitForExit();
    ASSERT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 0) << "the wait for the key was not cut short";
  }
}

TEST(TerminalSession, HandsTheTerminalToTheInterpreterAndTakesItBack) {
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    Console console;
    terminal->attach(console);
    console.clearScreen();
    writeAt(console, 5, 5, "A");
    terminal->handOver();
    const bool echoWhileAway = ttyEchoes();
    const int tty = ::open("/dev/tty", O_WRONLY);
    if (::write(tty, "shell", 5) != 5) return 5;
    ::close(tty);
    terminal->takeBack();
    const bool echoBack = ttyEchoes();
    writeAt(console, 6, 6, "B");
    terminal->finish();
    return echoWhileAway && !echoBack ? 0 : 1;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
  const VirtualTerminal& screen = session.screen();
  EXPECT_EQ(screen.rowText(5).substr(4, 6), "Ashell") << "the interpreter writes at the cursor";
  EXPECT_EQ(screen.character(6, 6), U'B');
  EXPECT_TRUE(screen.cursorVisible());
}

TEST(TerminalSession, CtrlZGivesTheTerminalBackUntilTheRunGoesOn) {
  for (const bool continueIgnored : {false, true}) {
    SCOPED_TRACE(continueIgnored ? "SIGCONT ignored" : "SIGCONT caught");
    PtyOptions options;
    options.asJob = true;
    PtySession session(
        [continueIgnored] {
          if (continueIgnored) signal(SIGCONT, SIG_IGN);
          auto terminal = openTerminal();
          if (!terminal) return 3;
          Console console;
          terminal->attach(console);
          console.clearScreen();
          // The same text again and again, shown at the refresh rate, until Ctrl+Z and the line
          // typed after "fg".
          pollfd typed{STDIN_FILENO, POLLIN, 0};
          while (poll(&typed, 1, 0) != 1) writeAt(console, 5, 5, "A");
          const bool quietAgain = !ttyEchoes();
          writeAt(console, 6, 6, "B");
          terminal->finish();
          return quietAgain ? 0 : 1;
        },
        options);
    ASSERT_TRUE(session.waitFor(
        [](const VirtualTerminal& screen) { return screen.character(5, 5) == U'A'; }));
    session.sendKeys("\x1a");
    ASSERT_TRUE(
        session.waitFor([](const VirtualTerminal& screen) { return screen.cursorVisible(); }));
    EXPECT_TRUE(session.echoOn());
    // Where the end of the run would leave it: below the lowest row written.
    EXPECT_EQ(session.screen().cursorRow(), 6);
    EXPECT_EQ(session.screen().cursorColumn(), 1);
    session.sendKeys("fg\ngo\n");  // echoed over the screen, as a shell would show it
    const auto status = session.waitForExit();
    ASSERT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 0) << "echo off again after the resume";
    const VirtualTerminal& screen = session.screen();
    EXPECT_EQ(screen.rowText(5).substr(0, 8), "    A   ") << "the whole screen is drawn again";
    EXPECT_EQ(screen.rowText(6).substr(0, 8), "     B  ");
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_TRUE(session.echoOn());
  }
}

// A resize while the run is stopped reaches only the shell, which has the terminal then; the
// resume lays the screen out for the size the terminal has now.
TEST(TerminalSession, AResizeWhileStoppedIsSeenAtTheResume) {
  PtyOptions options;
  options.asJob = true;
  PtySession session(
      [] {
        auto terminal = openTerminal();
        if (!terminal) return 3;
        Console console;
        terminal->attach(console);
        console.clearScreen();
        writeAt(console, 19, 5, "B");
        pollfd typed{STDIN_FILENO, POLLIN, 0};
        while (poll(&typed, 1, 0) != 1) writeAt(console, 20, 5, "A");
        terminal->finish();
        return 0;
      },
      options);
  ASSERT_TRUE(session.waitFor(
      [](const VirtualTerminal& screen) { return screen.character(20, 5) == U'A'; }));
  session.sendKeys("\x1a");
  ASSERT_TRUE(
      session.waitFor([](const VirtualTerminal& screen) { return screen.cursorVisible(); }));
  session.resize(10, 80);
  session.forgetScreen();  // only what the resume draws counts
  session.sendKeys("fg\n");
  // On ten rows the window holds the rows around the cursor: B right above A.
  EXPECT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
    for (int row = 1; row < screen.rows(); ++row) {
      if (screen.character(row, 5) == U'B' && screen.character(row + 1, 5) == U'A') return true;
    }
    return false;
  })) << "laid out for the size before the stop";
  session.sendKeys("go\n");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
}

// Resumed in the background ("bg"), the run goes on without touching the terminal; once the
// terminal is its own again ("fg") it takes the screen back whole.
TEST(TerminalSession, AResumeInTheBackgroundLeavesTheTerminalAloneUntilTheForeground) {
  char marker[] = "/tmp/decolor-background-XXXXXX";
  ::close(mkstemp(marker));
  std::remove(marker);
  PtyOptions options;
  options.asJob = true;
  PtySession session(
      [&marker] {
        auto terminal = openTerminal();
        if (!terminal) return 3;
        Console console;
        terminal->attach(console);
        console.clearScreen();
        const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY);
        // Until Ctrl+Z and "bg": the same text again and again, shown at the refresh rate.
        while (tcgetpgrp(fd) == getpgrp()) writeAt(console, 5, 5, "A");
        writeAt(console, 6, 6, "B");
        std::ofstream(marker) << "written";
        while (tcgetpgrp(fd) != getpgrp()) std::this_thread::yield();
        ::close(fd);
        writeAt(console, 7, 7, "C");
        terminal->finish();
        return ttyEchoes() ? 0 : 1;
      },
      options);
  ASSERT_TRUE(session.waitFor(
      [](const VirtualTerminal& screen) { return screen.character(5, 5) == U'A'; }));
  session.sendKeys("\x1a");
  ASSERT_TRUE(
      session.waitFor([](const VirtualTerminal& screen) { return screen.cursorVisible(); }));
  session.sendKeys("bg\n");
  ASSERT_TRUE(session.waitFor([&marker](const VirtualTerminal&) {
    return std::ifstream(marker).good();
  })) << "stopped again in the background";
  std::remove(marker);
  EXPECT_EQ(session.screen().character(6, 6), U' ') << "drawn from the background";
  EXPECT_TRUE(session.echoOn()) << "the terminal's modes changed from the background";
  session.sendKeys("fg\n");
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  EXPECT_EQ(screen.rowText(5).substr(0, 8), "    A   ");
  EXPECT_EQ(screen.rowText(6).substr(0, 8), "     B  ");
  EXPECT_EQ(screen.rowText(7).substr(0, 8), "      C ");
  EXPECT_TRUE(session.echoOn());
}

TEST(TerminalSession, StopSignalsIgnoredAtStartStayIgnored) {
  PtySession session([] {
    signal(SIGTSTP, SIG_IGN);
    signal(SIGCONT, SIG_IGN);
    auto terminal = openTerminal();
    if (!terminal) return 3;
    struct sigaction stop {};
    struct sigaction resume {};
    sigaction(SIGTSTP, nullptr, &stop);
    sigaction(SIGCONT, nullptr, &resume);
    terminal->finish();
    return stop.sa_handler == SIG_IGN && resume.sa_handler == SIG_IGN ? 0 : 1;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
}

TEST(TerminalSession, AHungUpTerminalDoesNotStopTheRun) {
  PtySession session([] {
    signal(SIGHUP, SIG_IGN);
    // Opened before the hangup can come, which leaves the terminal to be watched here.
    const int watched = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    auto terminal = openTerminal();
    if (!terminal || watched < 0) return 3;
    Console console;
    terminal->attach(console);
    console.clearScreen();
    // The run writes until it sees the hangup, and then for some refreshes more.
    const auto hungUp = [watched] {
      pollfd terminalSide{watched, 0, 0};
      return ::poll(&terminalSide, 1, 0) == 1 && (terminalSide.revents & POLLHUP) != 0;
    };
    for (int i = 0, left = 100; left > 0; ++i) {
      writeAt(console, 14, 42, std::to_string(i));
      std::this_thread::sleep_for(1ms);
      if (hungUp()) --left;
    }
    terminal->finish();
    ::close(watched);
    return 0;
  });
  ASSERT_TRUE(session.waitFor(cursorHidden));
  session.hangUp();
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
}

TEST(TerminalSessionDeathTest, NoControllingTerminalMeansNoTerminal) {
  EXPECT_EXIT(
      {
        setsid();  // a new session has no controlling terminal, as under cron
        _exit(Terminal::open() == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace decolor
