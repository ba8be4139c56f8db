/*
 * Runs small programs against a real `Terminal` on a pseudo-terminal and checks what a user would
 * see there. The lambda given to a `PtySession` is the child's program, and what it returns
 * becomes the exit status the parent compares. Its result has to travel that way or through the
 * screen, since the parent holds the assertions; 3 means the terminal could not be opened. The
 * parent reads the emulated screen, the echo state and the byte count, usually after
 * `waitForExit`. Where it has to act while the child runs, it first waits for a visible sign on
 * the screen.
 */
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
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
using testing::PtyOptions;
using testing::PtySession;
using testing::VirtualTerminal;

// The child's terminal session, with the glyphs of a UTF-8 locale unless told otherwise.
std::unique_ptr<Terminal> openTerminal(const char* locale = "C.UTF-8") {
  // The locale has to be in place before `open` runs. `LC_ALL` outranks `LC_CTYPE` and `LANG`, and
  // the 1 replaces an inherited value, so the caller's environment has no say.
  setenv("LC_ALL", locale, 1);
  return Terminal::open();
}

bool cursorHidden(const VirtualTerminal& screen) { return !screen.cursorVisible(); }

// Asks the controlling terminal through a descriptor of its own, so redirected standard streams do
// not matter. False also covers a failed open or a failed `tcgetattr`, not just echo being off.
bool ttyEchoes() {
  const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY);
  termios modes{};
  const bool echoes = fd >= 0 && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  ::close(fd);
  return echoes;
}

TEST(TerminalSession, ShowsTheConsoleOnTheTerminalOnlyAndGivesItBack) {
  // `mkstemp` writes the chosen name over the X's, so this must be a writable array. Only the path
  // is needed afterwards, hence the descriptor is closed at once.
  char stdoutPath[] = "/tmp/decolor-terminal-stdout-XXXXXX";
  ::close(mkstemp(stdoutPath));
  PtyOptions options;
  options.stdoutPath = stdoutPath;
  PtySession session(
      [] {
        auto terminal = openTerminal();
        if (!terminal) return 3;
        Console console(terminal->startRow(), terminal->startColumn());
        terminal->attach(console);
        console.clearScreen();
        console.setColours(15, 4, Location::Unknown);
        console.moveCursor(12, 42, Location::Unknown);
        console.writeText("HELLO \xC9\xCD\xBB");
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
  // Column 42 counts from 1, so it is index 41 here. The length is in bytes: 6 for "HELLO " and 3
  // for each of the three box characters in UTF-8, 15 together.
  EXPECT_EQ(screen.rowText(12).substr(41, 15), "HELLO \u2554\u2550\u2557");
  EXPECT_EQ(screen.foreground(12, 42), 15);
  // The console was given background 4, which is red in PC text colours; red is 1 in the
  // terminal's ANSI order.
  EXPECT_EQ(screen.background(12, 42), 1);
  EXPECT_EQ(screen.foreground(1, 1), 7) << "the cleared screen is light grey on black";
  EXPECT_EQ(screen.background(1, 1), 0);
  EXPECT_TRUE(screen.cursorVisible());
  // `endLine` moved the model from row 12 to the start of row 13, and that is where the terminal's
  // cursor must be left.
  EXPECT_EQ(screen.cursorRow(), 13);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_TRUE(session.echoOn());

  std::ifstream captured(stdoutPath);
  std::stringstream content;
  content << captured.rdbuf();
  EXPECT_EQ(content.str(), "") << "nothing goes to standard output";
  std::remove(stdoutPath);
}

TEST(TerminalSession, ALocaleWithoutUtf8GetsAsciiStandIns) {
  PtySession session([] {
    auto terminal = openTerminal("C");
    if (!terminal) return 3;
    Console console(terminal->startRow(), terminal->startColumn());
    terminal->attach(console);
    console.writeText("\xC9\xCD\xBB");
    terminal->finish();
    return 0;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
  // One ASCII character per console byte, so the columns still line up.
  EXPECT_EQ(session.screen().rowText(1).substr(0, 3), "+=+");
}

TEST(TerminalSession, TheModelStartsAtTheTerminalCursor) {
  // The expected cell follows from the text shown before the start. Two ended lines and "ab" leave
  // the cursor at row 3, column 3; 34 line feeds lead from row 1 to row 35, and "abcd" to column
  // 5. Without a report the position is unknown, and the bottom row's first column is expected
  // instead.
  const struct {
    const char* name;
    int rows;
    std::string shownBefore;
    bool answers;
    int row, column;  // where the first cell written lands on the terminal
  } cases[] = {
      {"after two lines", 25, "one\r\ntwo\r\nab", true, 3, 3},
      {"tall terminal, cursor low", 40, std::string(34, '\n') + "abcd", true, 35, 5},
      {"no cursor report", 25, "one\r\n", false, 25, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.rows = c.rows;
    options.shownBefore = c.shownBefore;
    options.answerQueries = c.answers;
    const auto started = std::chrono::steady_clock::now();
    PtySession session(
        [] {
          auto terminal = openTerminal();
          if (!terminal) return 3;
          Console console(terminal->startRow(), terminal->startColumn());
          terminal->attach(console);
          console.writeText("X");
          terminal->finish();
          return 0;
        },
        options);
    const auto status = session.waitForExit();
    EXPECT_EQ(status.code, 0);
    // The time covers the child's whole life, so a wait for an answer that never comes must end
    // well within it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "a silent terminal costs little";
    EXPECT_EQ(session.screen().character(c.row, c.column), U'X');
    EXPECT_EQ(session.screen().cursorRow(), c.row);
    EXPECT_EQ(session.screen().cursorColumn(), c.column + 1);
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
  // The hidden cursor shows that the child has taken the terminal over. Keys sent earlier could
  // still be echoed by the terminal and spoil the check below.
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
    // A timeout of 0 asks without waiting; a result of 0 means that no input is left to read.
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
    Console console(terminal->startRow(), terminal->startColumn());
    terminal->attach(console);
    console.clearScreen();
    // Successive numbers land on the same cells and never get shorter, so no digit of an earlier
    // one can remain beside the last.
    for (int i = 1; i <= kWrites; ++i) {
      console.moveCursor(14, 42, Location::Unknown);
      console.writeText(std::to_string(i));
    }
    terminal->finish();
    return 0;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
  EXPECT_EQ(session.screen().rowText(14).substr(41, 5), std::to_string(kWrites));
  // Drawing every write would send about 10 bytes each.
  EXPECT_LT(session.bytesReceived(), kWrites * 10u / 4);
}

TEST(TerminalSession, HandsTheTerminalToTheInterpreterAndTakesItBack) {
  PtySession session([] {
    auto terminal = openTerminal();
    if (!terminal) return 3;
    Console console(terminal->startRow(), terminal->startColumn());
    terminal->attach(console);
    console.clearScreen();
    console.moveCursor(5, 5, Location::Unknown);
    console.writeText("A");
    terminal->releaseTerminal();
    // Echo is sampled once between release and reclaim and once after, as the parent cannot time a
    // look at either moment. The child exits with 0 only if it was on while away and off again
    // afterwards.
    const bool echoWhileAway = ttyEchoes();
    const int tty = ::open("/dev/tty", O_WRONLY);
    // Written past the console, so the model knows nothing of it. It lands behind the "A" only if
    // the release has drawn pending output and put the real cursor at row 5, column 6.
    if (::write(tty, "shell", 5) != 5) return 5;
    ::close(tty);
    terminal->reclaimTerminal();
    const bool echoBack = ttyEchoes();
    console.moveCursor(6, 6, Location::Unknown);
    console.writeText("B");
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
          // Ignoring SIGCONT does not keep a stopped process from resuming, but no handler runs
          // then, so the terminal must be taken back without one.
          if (continueIgnored) signal(SIGCONT, SIG_IGN);
          auto terminal = openTerminal();
          if (!terminal) return 3;
          Console console(terminal->startRow(), terminal->startColumn());
          terminal->attach(console);
          console.clearScreen();
          console.moveCursor(5, 5, Location::Unknown);
          console.writeText("A");
          std::this_thread::sleep_for(50ms);
          // The same letter on the same cell leaves the picture unchanged; the write is there to
          // bring on a refresh.
          console.moveCursor(5, 5, Location::Unknown);
          console.writeText("A");  // shown at once: the last refresh is old
          raise(SIGTSTP);          // as Ctrl+Z does
          // Runs after the resume, so it sees the modes the terminal has been given back.
          const bool quietAgain = !ttyEchoes();
          console.moveCursor(6, 6, Location::Unknown);
          console.writeText("B");
          terminal->finish();
          return quietAgain ? 0 : 1;
        },
        options);
    // Both conditions are needed: the cursor is also visible before the child starts, and the "A"
    // is also there while the child still runs with the cursor hidden.
    ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
      return screen.character(5, 5) == U'A' && screen.cursorVisible();
    }));
    EXPECT_TRUE(session.echoOn());
    EXPECT_EQ(session.screen().cursorRow(), 5);
    EXPECT_EQ(session.screen().cursorColumn(), 6);
    session.sendKeys("fg\n");  // echoed over the screen, as a shell would show it
    const auto status = session.waitForExit();
    ASSERT_TRUE(status.exited) << "signal " << status.signal;
    EXPECT_EQ(status.code, 0) << "echo off again after the resume";
    const VirtualTerminal& screen = session.screen();
    // The echoed "fg" began at column 6, right after the "A". Blanks there show that the redraw
    // covered cells the program itself had not changed.
    EXPECT_EQ(screen.rowText(5).substr(0, 8), "    A   ") << "the whole screen is drawn again";
    EXPECT_EQ(screen.rowText(6).substr(0, 8), "     B  ");
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_TRUE(session.echoOn());
  }
}

TEST(TerminalSession, StopSignalsIgnoredAtStartStayIgnored) {
  PtySession session([] {
    signal(SIGTSTP, SIG_IGN);
    signal(SIGCONT, SIG_IGN);
    auto terminal = openTerminal();
    if (!terminal) return 3;
    struct sigaction stop {};
    struct sigaction resume {};
    // A null new action makes `sigaction` report the current handler without altering it.
    sigaction(SIGTSTP, nullptr, &stop);
    sigaction(SIGCONT, nullptr, &resume);
    terminal->finish();
    return stop.sa_handler == SIG_IGN && resume.sa_handler == SIG_IGN ? 0 : 1;
  });
  EXPECT_EQ(session.waitForExit().code, 0);
}

TEST(TerminalSession, AHungUpTerminalDoesNotStopTheRun) {
  PtySession session([] {
    // SIGHUP would by default kill the child at the hang-up, before it could show how it copes
    // with a terminal that is gone.
    signal(SIGHUP, SIG_IGN);
    auto terminal = openTerminal();
    if (!terminal) return 3;
    Console console(terminal->startRow(), terminal->startColumn());
    terminal->attach(console);
    console.clearScreen();
    const auto until = std::chrono::steady_clock::now() + 500ms;
    // Drawing goes on for 500 ms so that writes fall both before and after the parent hangs up.
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
      console.moveCursor(14, 42, Location::Unknown);
      console.writeText(std::to_string(i));
      std::this_thread::sleep_for(1ms);
    }
    terminal->finish();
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
