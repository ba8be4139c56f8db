// The whole program on the terminals people have: smaller, taller and wider than 80x25, resized
// while it runs, dumb, slow to answer, and with the program in the background.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.h"
#include "scratch_directory.h"
#include "screen_checks.h"
#include "usage_rows.h"

extern char** environ;

namespace decolor::testing {
namespace {

// The user's old text in every cell, and the cursor on the last row, as after a command typed
// at a full screen; in the terminal's own colours.
std::string fullOfText(int rows, int columns) {
  std::string shown;
  for (int row = 1; row <= rows; ++row) {
    std::string line = "old " + std::to_string(row) + " ";
    while (static_cast<int>(line.size()) < columns) line += "text ";
    shown += "\x1b[" + std::to_string(row) + ";1H" + line.substr(0, columns);
  }
  return shown + "\x1b[" + std::to_string(rows) + ";1H\x1b[2K";
}

std::string sizeName(int rows, int columns) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

// The final 80x25 screen of a run on a clean 80x25 terminal: the model as the user sees it.
ScreenShot referenceScreen(const std::vector<std::string>& arguments) {
  PtySession session(command(arguments), utf8Terminal());
  EXPECT_TRUE(session.waitForExit(30s).exited);
  return shotOf(session.screen());
}

struct Window {
  int rows, columns;
  int origin;     // the terminal row that shows model row 1 at the end
  int freshRows;  // rows scrolled in at the bottom by the line break for the prompt
  int promptRow;
};

TEST(DecolorOnEveryTerminal, TheScreenIsAWindowOntoTheModelAndTheWholeTerminalIsCleared) {
  ScratchDirectory directory;
  writeFile("MENU.BBS", numberedLines(3).bytes);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    std::vector<Window> windows;
  } runs[] = {
      {"status screen, the cursor on row 15",
       {"menu.bbs"},
       0,
       {{25, 80, 1, 0, 16},
        {24, 80, 1, 0, 16},
        {23, 80, 1, 0, 16},
        {10, 40, -5, 1, 10},  // the window ended on row 15; the prompt's line scrolled it
        {40, 100, 1, 0, 16},
        {50, 132, 1, 0, 16}}},
      {"a report over the status screen's border, on row 15",
       {"nosuch.bbs"},
       53,
       {{25, 80, 1, 0, 16}, {23, 80, 1, 0, 16}, {10, 40, -5, 1, 10}, {50, 132, 1, 0, 16}}},
      {"help screen, the cursor on row 24",
       {},
       0,
       {{25, 80, 1, 0, 25},
        {24, 80, 0, 1, 24},
        {23, 80, -1, 1, 23},
        {10, 40, -14, 1, 10},
        {40, 100, 1, 0, 25},
        {50, 132, 1, 0, 25}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    const ScreenShot model = referenceScreen(run.arguments);
    for (const Window& window : run.windows) {
      SCOPED_TRACE(sizeName(window.rows, window.columns));
      PtyOptions options = utf8Terminal(window.rows, window.columns);
      options.shownBefore = fullOfText(window.rows, window.columns);
      PtySession session(command(run.arguments), options);
      const ExitStatus status = session.waitForExit();
      ASSERT_TRUE(status.exited);
      EXPECT_EQ(status.code, run.code);
      expectWindowOnto(session.screen(), model, window.origin, window.freshRows);
      EXPECT_EQ(session.screen().cursorRow(), window.promptRow);
      EXPECT_EQ(session.screen().cursorColumn(), 1);
      EXPECT_EQ(session.received().find("\x1b[6n"), std::string::npos)
          << "a run that clears first never asks where the cursor is";
      expectTerminalGivenBack(session);
    }
  }
  // The reference itself is the screen every user of 80x25 sees.
  PtySession session(command({"menu.bbs"}), utf8Terminal());
  ASSERT_TRUE(session.waitForExit().exited);
  expectStatusFrame(session.screen());
  expectStatusFields(session.screen(), " 1 ", " 1 ", "MENU.BBS", " 3 ");
}

// The rows of a terminal, changed as the terminal itself changes them.
struct TerminalRows {
  std::vector<std::string> rows;
  int columns;

  void scroll(int bottom) {
    rows.erase(rows.begin());
    rows.insert(rows.begin() + (bottom - 1), std::string(static_cast<std::size_t>(columns), ' '));
  }
  void write(int row, const std::string& text) {
    rows[static_cast<std::size_t>(row - 1)].replace(0, text.size(), text);
  }
};

TEST(DecolorOnEveryTerminal, AReportBeforeAnyClearLandsUnderTheCommandLineAndStaysInView) {
  const std::string report = "Error 53  at pgm-ctr: 110 ";
  // A line break from the terminal's last row scrolls the whole terminal (on the PC rows 1-24).
  const struct {
    int rows, columns;
    int cursorRow;    // the empty row after the command line
    int scrolls;      // by the report's line break
    int reportRow;    // where the report is written
    int promptLines;  // scrolls by the line break for the prompt
  } cases[] = {
      {25, 80, 25, 1, 25, 1},
      {25, 80, 10, 0, 11, 0},  // over old text: every cell of the report
                               // is sent
      {24, 80, 24, 1, 24, 1},
      {23, 80, 23, 1, 23, 1},
      {10, 40, 10, 1, 10, 1},
      {40, 100, 30, 0, 31, 0},  // below the cursor, not above it
      {50, 132, 50, 1, 50, 1},
      {50, 132, 20, 0, 21, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sizeName(c.rows, c.columns) + ", cursor on row " + std::to_string(c.cursorRow));
    ScratchDirectory directory;
    PtyOptions options = utf8Terminal(c.rows, c.columns);
    TerminalRows expected{{}, c.columns};
    for (int row = 1; row <= c.rows; ++row) {
      std::string line = row == c.cursorRow ? "" : "$ old output " + std::to_string(row) + " ";
      while (row != c.cursorRow && static_cast<int>(line.size()) < c.columns) line += "more ";
      line.resize(static_cast<std::size_t>(c.columns), ' ');
      options.shownBefore += "\x1b[" + std::to_string(row) + ";1H" + line;
      expected.rows.push_back(line);
    }
    options.shownBefore += "\x1b[" + std::to_string(c.cursorRow) + ";1H";
    PtySession session(command({"@nosuch.lst"}), options);
    const ExitStatus status = session.waitForExit();
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, 53);

    for (int i = 0; i < c.scrolls; ++i) expected.scroll(c.rows);
    expected.write(c.reportRow, report);
    for (int i = 0; i < c.promptLines; ++i) expected.scroll(c.rows);
    const VirtualTerminal& screen = session.screen();
    for (int row = 1; row <= c.rows; ++row) {
      EXPECT_EQ(screen.rowText(row), expected.rows[static_cast<std::size_t>(row - 1)])
          << "row " << row;
    }
    const int shownReportRow = c.reportRow - c.promptLines;
    expectColours(screen, shownReportRow, 1, 26, kLightGrey, kBlack);
    EXPECT_EQ(screen.foreground(c.rows / 2 == shownReportRow ? 1 : c.rows / 2, 1), kDefault)
        << "the old text keeps its colours";
    EXPECT_EQ(screen.cursorRow(), shownReportRow + 1 > c.rows ? c.rows : shownReportRow + 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    expectTerminalGivenBack(session);
  }
}

// The digits of the line number on the status screen (row 14 from column 43).
std::string shownLine(const ScreenShot& shot) {
  std::string digits;
  for (int column = 43; column <= 60; ++column) {
    const char32_t shown = shot.cells[13][column - 1].character;
    if (shown < U'0' || shown > U'9') break;
    digits += static_cast<char>(shown);
  }
  return digits;
}

TEST(DecolorOnEveryTerminal, ARunResizedAgainAndAgainEndsWithTheExactScreenOfItsLastSize) {
  constexpr int kLines = 300000;
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(kLines);
  writeFile("BIG.TXT", file.bytes);
  const ScreenShot model = referenceScreen({"big.txt"});
  ASSERT_EQ(shownLine(model), std::to_string(kLines));
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> sizes;  // rows and columns, one after the other
    Window last;
  } cases[] = {
      {"ending wider and taller", {{10, 40}, {50, 132}, {23, 80}, {40, 100}}, {40, 100, 1, 0, 16}},
      {"ending small", {{50, 132}, {24, 80}, {10, 40}}, {10, 40, -5, 1, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(command({"big.txt"}), utf8Terminal());
    ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
      return screen.character(14, 46) != U' ';  // line 1000 or later
    }));
    // Each size while the run is held, then shown by the run before the next: the screen, blank
    // till then, shows what the run drew for it.
    for (const auto& [rows, columns] : c.sizes) {
      session.sendSignal(SIGSTOP);
      session.resize(rows, columns);
      session.forgetScreen();
      session.sendSignal(SIGCONT);
      ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
        for (int row = 1; row <= screen.rows(); ++row) {
          if (screen.rowText(row).find_first_not_of(' ') != std::string::npos) return true;
        }
        return false;
      })) << sizeName(rows, columns)
          << " drawn";
    }
    session.sendSignal(SIGSTOP);
    ASSERT_LT(readFile("@BIG.TXT").size(), file.copy.size()) << "resized while it ran";
    session.sendSignal(SIGCONT);
    const ExitStatus status = session.waitForExit(60s);
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    expectWindowOnto(session.screen(), model, c.last.origin, c.last.freshRows);
    EXPECT_EQ(session.screen().cursorRow(), c.last.promptRow);
    EXPECT_EQ(session.screen().cursorColumn(), 1);
    expectTerminalGivenBack(session);
  }
}

TEST(DecolorOnEveryTerminal, ADumbTerminalOrABackgroundRunGetsNoScreenAndItsReportOnStandardError) {
  const struct {
    const char* name;
    const char* term;
    bool inBackground;
  } kinds[] = {
      {"TERM=dumb", "TERM=dumb", false},
      {"in the background", "TERM=xterm", true},
  };
  const struct {
    const char* argument;
    int code;
    const char* shown;  // what reaches the terminal: nothing, or the report's text
  } runs[] = {{"menu.bbs", 0, ""}, {"nosuch.bbs", 53, "Error 53  at pgm-ctr: 200"}};
  for (const auto& kind : kinds) {
    for (const auto& run : runs) {
      SCOPED_TRACE(std::string(kind.name) + ", " + run.argument);
      ScratchDirectory directory;
      const DisplayFile file = numberedLines(3);
      writeFile("MENU.BBS", file.bytes);
      PtyOptions options = utf8Terminal();
      options.environment = {"LC_ALL=C.UTF-8", kind.term, "PATH=/usr/bin:/bin"};
      options.inBackground = kind.inBackground;
      options.stopBackgroundOutput = true;  // a stopped run would never end
      PtySession session(command({run.argument}), options);
      const ExitStatus status = session.waitForExit();
      ASSERT_TRUE(status.exited) << "signal " << status.signal;
      EXPECT_EQ(status.code, run.code);
      EXPECT_EQ(session.received().find('\x1b'), std::string::npos) << "no screen at all";
      if (*run.shown == '\0') {
        EXPECT_EQ(session.bytesReceived(), 0u);
        EXPECT_EQ(readFile("@MENU.BBS"), file.copy);
      } else {
        EXPECT_NE(session.received().find(run.shown), std::string::npos) << session.received();
      }
      expectTerminalGivenBack(session);
    }
  }
}

// Runs decolor with `argument` as a shell would, then reads what is left in the terminal's
// input for the shell; the exit code is decolor's.
int runThenKeepInput(const char* argument, std::string& left) {
  if (!typedLineWaiting()) return 90;
  const pid_t child = fork();
  if (child == 0) {
    execle(DECOLOR_PROGRAM, DECOLOR_PROGRAM, argument, nullptr, environ);
    _exit(127);
  }
  int raw = 0;
  if (child < 0 || waitpid(child, &raw, 0) != child || !WIFEXITED(raw)) return 91;
  left = inputLeft();
  return WEXITSTATUS(raw);
}

// Nothing is asked of the terminal: keys typed ahead reach the shell whole, and a slow link has
// no answer to deliver late.
TEST(DecolorOnEveryTerminal, TheShellGetsTheKeysTypedAheadAndTheTerminalIsAskedNothing) {
  const struct {
    const char* name;
    const char* argument;
    int code;
  } cases[] = {
      {"a status run", "menu.bbs", 0},
      {"a report before any clear", "@nosuch.lst", 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    writeFile("MENU.BBS", numberedLines(3).bytes);
    PtyOptions options;
    options.answerDelay = 300ms;  // a terminal that answers would answer late
    const char* const argument = c.argument;
    const int expectedCode = c.code;
    PtySession session(
        [=] {
          std::string left;
          const int code = runThenKeepInput(argument, left);
          return code == expectedCode && left == "ls\n" ? 0 : 100 + code;
        },
        options);
    session.sendKeys("ls\n");
    const ExitStatus status = session.waitForExit();
    EXPECT_EQ(status.code, 0) << "decolor's exit code or the shell's input differ";
    EXPECT_EQ(session.received().find("\x1b[6n"), std::string::npos) << "the terminal was asked";
  }
}

}  // namespace
}  // namespace decolor::testing
