// The whole program on an 80x25 pseudo-terminal, checked cell by cell as a user would see it.
// After every run the shell's prompt goes to column 1 of the row below the model's cursor.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "expected_screens.h"
#include "program_run.h"
#include "pty_harness.h"
#include "scratch_directory.h"
#include "screen_checks.h"
#include "usage_rows.h"

namespace decolor::testing {
namespace {

const std::string kProgram = DECOLOR_PROGRAM;

// The palette index that shows a PC colour 0-15: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1).
int paletteIndex(int pcColour) {
  constexpr int kAnsiOrder[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOrder[pcColour & 7] + (pcColour & 8);
}

TEST(DecolorOnATerminal, TheScreensEveryHostShowsAlikeCellByCell) {
  for (const ScreenRun& run : screenRuns("Linux")) {
    SCOPED_TRACE(run.name);
    ScratchDirectory directory;
    for (const auto& [name, bytes] : run.files) writeFile(name, bytes);
    PtySession session(command(run.argument.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{run.argument}),
                       utf8Terminal());
    const ExitStatus status = session.waitForExit();
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, run.exitCode);
    const VirtualTerminal& screen = session.screen();
    for (int row = 1; row <= 25; ++row) {
      if (row == run.prompt.row) {
        expectPromptRow(screen, row);
        continue;
      }
      for (int column = 1; column <= 80; ++column) {
        const Cell expected = run.screen.at(row, column);
        ASSERT_EQ(screen.character(row, column), cp437ToUnicode(expected.character))
            << "row " << row << " column " << column;
        ASSERT_EQ(screen.foreground(row, column), paletteIndex(expected.attribute & 0x0F))
            << "row " << row << " column " << column;
        ASSERT_EQ(screen.background(row, column), paletteIndex((expected.attribute >> 4) & 7))
            << "row " << row << " column " << column;
      }
    }
    EXPECT_EQ(screen.cursorRow(), run.prompt.row);
    EXPECT_EQ(screen.cursorColumn(), run.prompt.column);
  }
}

TEST(DecolorOnATerminal, HelpRun) {
  ScratchDirectory directory;
  PtySession session(command({}), utf8Terminal());
  const ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  for (std::size_t i = 0; i < testing::kUsageRows.size(); ++i) {
    EXPECT_EQ(trimmedRow(screen, static_cast<int>(i) + 1), testing::kUsageRows[i])
        << "row " << i + 1;
  }
  for (int row = 22; row <= 24; ++row) EXPECT_FALSE(trimmedRow(screen, row).empty()) << row;
  for (int row = 1; row <= 24; ++row) expectColours(screen, row, 1, 80, kLightGrey, kBlack);
  expectPromptRow(screen, 25);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
  expectTerminalGivenBack(session);
}

TEST(DecolorOnATerminal, SingleFileRun) {
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(3);
  writeFile("menu.bbs", file.bytes);
  PtySession session(command({"menu.bbs"}), utf8Terminal());
  const ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  expectStatusFrame(screen);
  expectStatusFields(screen, " 1 ", " 1 ", "MENU.BBS", " 3 ");
  for (const auto& [row, written] : {std::pair{11, 3}, {12, 3}, {13, 12}, {14, 3}}) {
    expectColours(screen, row, 42, written, kLightMagenta, kRed);
  }
  EXPECT_EQ(screen.cursorRow(), 16);
  EXPECT_EQ(screen.cursorColumn(), 1);
  expectTerminalGivenBack(session);
  EXPECT_EQ(readFile("@MENU.BBS"), file.copy);
}

// The screen shows CP437: a UTF-8 name in the PC's glyphs when it has them, any other name byte
// for byte. The file converted is the one of the bytes typed, not the decoy beside it that the
// name would find read in another encoding.
TEST(DecolorOnATerminal, NamesAreShownInCp437AndConvertTheFileOfTheirBytes) {
  struct Case {
    const char* label;
    std::string source;
    std::string decoy;
    std::string typed;
    std::string shown;
    std::string copy;
  } cases[] = {
      {"UTF-8 with a CP437 form", "├⌐.TXT", "é.txt", "├⌐.TXT", "├⌐.TXT", "@├⌐.TXT"},
      {"UTF-8 put in capitals", "é.txt", "├⌐.TXT", "é.txt", "É.TXT", "@É.TXT"},
      {"UTF-8 without a CP437 form", "тест.txt", "", "тест.txt", "╤é╨╡╤ü╤é.TXT", "@тес.TXT"},
      {"CP437", "MEN\x82.BBS", "MENÉ.BBS", "MEN\x82.BBS", "MENÉ.BBS", "@MEN\x90.BBS"},
      {"Latin-1", "caf\xE9.bbs", "CAFΘ.BBS", "caf\xE9.bbs", "CAFΘ.BBS", "@CAF\xE9.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory directory;
    writeFile(c.source, "@0F@source\r\n");
    if (!c.decoy.empty()) writeFile(c.decoy, "@0F@decoy\r\n");
    PtySession session(command({c.typed}), utf8Terminal());
    const ExitStatus status = session.waitForExit();
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, 0);
    const auto characters = std::count_if(c.shown.begin(), c.shown.end(),
                                          [](char byte) { return (byte & 0xC0) != 0x80; });
    EXPECT_EQ(cells(session.screen(), 13, 42, static_cast<int>(characters) + 1), c.shown + " ");
    EXPECT_EQ(readFile(c.copy), "source\r\n");
  }
}

TEST(DecolorOnATerminal, MissingFileReportsOverTheBoxBorder) {
  ScratchDirectory directory;
  PtySession session(command({"nothere.txt"}), utf8Terminal());
  const ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 53);
  const VirtualTerminal& screen = session.screen();
  EXPECT_EQ(cells(screen, 13, 42, 12), "NOTHERE.TXT ");
  EXPECT_EQ(cells(screen, 15, 1, 26), "Error 53  at pgm-ctr: 200 ");
  expectColours(screen, 15, 1, 26, kLightGrey, kBlack);
  EXPECT_EQ(cells(screen, 15, 27, 34), repeat("\u2550", 33) + "\u255D");
  expectColours(screen, 15, 27, 34, kWhite, kRed);
  EXPECT_EQ(screen.cursorRow(), 16) << "not over the box's border";
  EXPECT_EQ(screen.cursorColumn(), 1);
  expectTerminalGivenBack(session);
  EXPECT_FALSE(fileExists("@NOTHERE.TXT"));
}

TEST(DecolorOnATerminal, MissingListFileReportsUnderTheCommandLine) {
  ScratchDirectory directory;
  PtyOptions options = utf8Terminal();
  options.shownBefore = "earlier output\r\n$ decolor @nolist.lst\r\n";
  PtySession session(command({"@nolist.lst"}), options);
  const ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 53);
  const VirtualTerminal& screen = session.screen();
  EXPECT_EQ(trimmedRow(screen, 1), "earlier output") << "nothing is cleared";
  EXPECT_EQ(trimmedRow(screen, 2), "$ decolor @nolist.lst");
  EXPECT_EQ(screen.foreground(2, 1), -1) << "the shell's cells keep the shell's colours";
  EXPECT_EQ(trimmedRow(screen, 3), "");
  EXPECT_EQ(cells(screen, 4, 1, 26), "Error 53  at pgm-ctr: 110 ");
  expectColours(screen, 4, 1, 25, kLightGrey, kBlack);
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);
  expectTerminalGivenBack(session);
}

// The report goes on the row below the cursor; from the last row the whole terminal scrolls, as
// it does for any line break there (on the PC only rows 1-24 would).
TEST(DecolorOnATerminal, MissingListFileOnAFullScreenGoesBelowTheShellText) {
  const int cursorRows[] = {24, 25, 10};
  const auto shellText = [](int row) { return "$ shell output line " + std::to_string(row); };
  const std::string report = "Error 53  at pgm-ctr: 110";
  for (const int cursorRow : cursorRows) {
    SCOPED_TRACE("cursor on row " + std::to_string(cursorRow));
    ScratchDirectory directory;
    PtyOptions options = utf8Terminal();
    std::vector<std::string> expected;
    for (int row = 1; row <= 25; ++row) {
      expected.push_back(row == cursorRow ? "" : shellText(row));
      if (row != cursorRow)
        options.shownBefore += "\x1b[" + std::to_string(row) + ";1H" + shellText(row);
    }
    options.shownBefore += "\x1b[" + std::to_string(cursorRow) + ";1H";
    // A line break on the terminal: down a row, or the whole terminal up one at its last row.
    int row = cursorRow;
    const auto lineBreak = [&] {
      if (row < 25) return ++row;
      expected.erase(expected.begin());
      expected.emplace_back();
      return row;
    };
    lineBreak();
    expected[static_cast<std::size_t>(row - 1)] = report;  // longer than the text it covers
    lineBreak();
    PtySession session(command({"@missing.lst"}), options);
    const ExitStatus status = session.waitForExit();
    ASSERT_TRUE(status.exited);
    EXPECT_EQ(status.code, 53);
    const VirtualTerminal& screen = session.screen();
    for (int shown = 1; shown <= 25; ++shown) {
      EXPECT_EQ(trimmedRow(screen, shown), expected[static_cast<std::size_t>(shown - 1)])
          << "row " << shown;
    }
    expectColours(screen, row - 1, 1, 25, kLightGrey, kBlack);
    EXPECT_EQ(screen.foreground(1, 1), -1) << "the shell's cells keep the shell's colours";
    EXPECT_EQ(screen.cursorRow(), row);
    EXPECT_EQ(screen.cursorColumn(), 1);
    expectTerminalGivenBack(session);
  }
}

TEST(DecolorOnATerminal, ListRunLeavesTheDigitsOfLongerValues) {
  ScratchDirectory directory;
  const DisplayFile first = numberedLines(123);
  const DisplayFile second = numberedLines(1);
  writeFile("LONGER.TXT", first.bytes);
  writeFile("B.TXT", second.bytes);
  writeFile("FILES.LST", "LONGER.TXT\r\nB.TXT\r\n");
  PtySession session(command({"@files.lst"}), utf8Terminal());
  const ExitStatus status = session.waitForExit();
  ASSERT_TRUE(status.exited);
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  expectStatusFrame(screen);
  expectStatusFields(screen, " 2 ", " 2 ", "B.TXT", " 1 3");  // the 3 of line 123 stays
  expectTerminalGivenBack(session);
  EXPECT_EQ(readFile("@LONGER.TXT"), first.copy);
  EXPECT_EQ(readFile("@B.TXT"), second.copy);
}

TEST(DecolorOnATerminal, ABreakOrAnEndingSignalEndsTheRunBetweenLinesAndTheProcessByItsSignal) {
  const struct {
    const char* name;
    const char* keys;  // typed on the terminal, or nothing
    int signalNumber;  // sent directly when no keys are typed, and expected at the end
  } cases[] = {
      {"Ctrl+C", "\x03", SIGINT},    {"Ctrl+\\", "\x1c", SIGQUIT},
      {"SIGTERM", nullptr, SIGTERM}, {"SIGHUP", nullptr, SIGHUP},
      {"SIGQUIT", nullptr, SIGQUIT}, {"SIGABRT", nullptr, SIGABRT},
      {"SIGUSR1", nullptr, SIGUSR1}, {"SIGUSR2", nullptr, SIGUSR2},
      {"SIGALRM", nullptr, SIGALRM}, {"SIGPIPE", nullptr, SIGPIPE},
      {"SIGXCPU", nullptr, SIGXCPU}, {"SIGVTALRM", nullptr, SIGVTALRM},
      {"SIGPROF", nullptr, SIGPROF},
  };
  // Enough lines that the run is still converting when the stop reaches it, however busy the
  // machine; the break then ends it long before the end, so the size costs only the writing.
  constexpr int kLines = 2000000;
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(kLines);
  writeFile("BIG.TXT", file.bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(command({"big.txt"}), utf8Terminal());
    ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
      return screen.character(14, 46) != U' ';  // line 1000 or later
    }));
    // Held while the break comes, so that it comes while the run is in the middle of the file.
    session.sendSignal(SIGSTOP);
    if (c.keys != nullptr) {
      session.sendKeys(c.keys);
    } else {
      session.sendSignal(c.signalNumber);
    }
    session.sendSignal(SIGCONT);
    const ExitStatus status = session.waitForExit(30s);
    EXPECT_FALSE(status.exited) << "exit code " << status.code;
    EXPECT_EQ(status.signal, c.signalNumber);
    const VirtualTerminal& screen = session.screen();
    EXPECT_EQ(cells(screen, 15, 20, 41), kBoxBottom) << "no report";
    EXPECT_EQ(trimmedRow(screen, 16), "");
    // The break came at the line number's write, with the cursor moved to the field (row 14):
    // the shell's prompt still goes below the box.
    EXPECT_EQ(screen.cursorRow(), 16);
    EXPECT_EQ(screen.cursorColumn(), 1);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(screen.rowText(row).find("^C"), std::string::npos) << "echoed on row " << row;
    }
    expectTerminalGivenBack(session);
    const std::string copy = readFile("@BIG.TXT");
    EXPECT_GT(copy.size(), 0u);
    EXPECT_LT(copy.size(), file.copy.size());
    EXPECT_EQ(copy, file.copy.substr(0, copy.size()));
    EXPECT_TRUE(copy.size() >= 2 && copy.substr(copy.size() - 2) == "\r\n") << "whole lines only";
  }
}

// A break key typed while screen output is still on its way to the terminal (a busy or remote
// terminal that has not read it yet) drops none of it: the screen ends showing the last line
// number the run drew, the number of lines in the copy.
TEST(DecolorOnATerminal, ABreakKeyLosesNothingTheRunHadSentToTheScreen) {
  const struct {
    const char* name;
    const char* keys;
  } cases[] = {{"Ctrl+C", "\x03"}, {"Ctrl+\\", "\x1c"}};
  constexpr int kLines = 2000000;
  ScratchDirectory directory;
  writeFile("BIG.TXT", numberedLines(kLines).bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(command({"big.txt"}), utf8Terminal());
    ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
      return screen.character(14, 46) != U' ';  // line 1000 or later
    }));
    // Not read for a while, the run's refreshes wait in the terminal's queue.
    std::this_thread::sleep_for(100ms);
    session.sendSignal(SIGSTOP);
    session.sendKeys(c.keys);
    session.sendSignal(SIGCONT);
    session.waitForExit(30s);
    const std::string copy = readFile("@BIG.TXT");
    const auto lines = std::count(copy.begin(), copy.end(), '\n');
    ASSERT_LT(lines, kLines);
    std::string shown = cells(session.screen(), 14, 42, 18);
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    EXPECT_EQ(shown, std::to_string(lines));
    EXPECT_EQ(cells(session.screen(), 15, 20, 41), kBoxBottom);
  }
}

TEST(DecolorOnATerminal, CtrlZStopsTheRunWithTheTerminalUsableAndFgFinishesItExactly) {
  constexpr int kLines = 300000;
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(kLines);
  writeFile("BIG.TXT", file.bytes);
  PtyOptions options = utf8Terminal();
  options.asJob = true;
  PtySession session(command({"big.txt"}), options);
  ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
    return screen.character(14, 46) != U' ';  // line 1000 or later
  }));
  session.sendKeys("\x1a");
  ASSERT_TRUE(
      session.waitFor([](const VirtualTerminal& screen) { return screen.cursorVisible(); }));
  EXPECT_TRUE(session.echoOn());
  const std::string lineWhenStopped = cells(session.screen(), 14, 42, 18);
  EXPECT_FALSE(session.waitFor([](const VirtualTerminal&) { return false; }, 300ms));
  EXPECT_EQ(cells(session.screen(), 14, 42, 18), lineWhenStopped) << "the run stands still";
  EXPECT_LT(readFile("@BIG.TXT").size(), file.copy.size());

  session.sendKeys("fg\n");  // echoed where the cursor stands, over the status screen
  const ExitStatus status = session.waitForExit(30s);
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  const VirtualTerminal& screen = session.screen();
  expectStatusFrame(screen);
  expectStatusFields(screen, " 1 ", " 1 ", "BIG.TXT", " " + std::to_string(kLines) + " ");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.rowText(row).find("fg"), std::string::npos) << "left on row " << row;
  }
  EXPECT_EQ(screen.cursorRow(), 16);
  EXPECT_EQ(screen.cursorColumn(), 1);
  expectTerminalGivenBack(session);
  EXPECT_EQ(readFile("@BIG.TXT"), file.copy);
}

// A shell tells of a stopped job on the line after the cursor, as bash does.
const std::string kStoppedMessage = "\n[1]+  Stopped                 decolor big.txt\n";

bool showsStopped(const VirtualTerminal& screen) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.rowText(row).find("Stopped") != std::string::npos) return true;
  }
  return false;
}

// A run as a job of a shell that tells of a stopped job.
PtyOptions shellJob() {
  PtyOptions options = utf8Terminal();
  options.asJob = true;
  options.stopMessage = kStoppedMessage;
  return options;
}

// Types Ctrl+Z once the run is past its line 1000; true once the shell has told of the stop.
bool stopPastLine1000(PtySession& session) {
  if (!session.waitFor([](const VirtualTerminal& screen) {
        return screen.character(14, 46) != U' ';  // line 1000 or later
      })) {
    return false;
  }
  session.sendKeys("\x1a");
  return session.waitFor(showsStopped);
}

TEST(DecolorOnATerminal, CtrlZLeavesTheShellsLinesBelowTheStatusBox) {
  ScratchDirectory directory;
  writeFile("BIG.TXT", numberedLines(300000).bytes);
  PtySession session(command({"big.txt"}), shellJob());
  ASSERT_TRUE(stopPastLine1000(session));
  const VirtualTerminal& screen = session.screen();
  // From the prompt's line, row 16: the shell's line feed, then its message.
  EXPECT_EQ(cells(screen, 15, 20, 41), kBoxBottom);
  EXPECT_EQ(trimmedRow(screen, 16), "");
  EXPECT_EQ(trimmedRow(screen, 17), "[1]+  Stopped                 decolor big.txt");
  session.sendKeys("fg\n");
  const ExitStatus status = session.waitForExit(30s);
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  expectTerminalGivenBack(session);
}

// "bg" after Ctrl+Z: the run goes on converting in the background to the end, and leaves the
// terminal (its modes and the screen) to the shell.
TEST(DecolorOnATerminal, CtrlZThenBgConvertsToTheEndWithoutTouchingTheTerminal) {
  constexpr int kLines = 300000;
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(kLines);
  writeFile("BIG.TXT", file.bytes);
  PtySession session(command({"big.txt"}), shellJob());
  ASSERT_TRUE(stopPastLine1000(session));
  const std::string lineWhenStopped = cells(session.screen(), 14, 42, 18);
  const std::size_t bytesWhenStopped = session.bytesReceived();
  session.sendKeys("bg\n");
  const ExitStatus status = session.waitForExit(30s);
  ASSERT_FALSE(status.timedOut) << "stopped again in the background";
  ASSERT_TRUE(status.exited) << "signal " << status.signal;
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(readFile("@BIG.TXT"), file.copy);
  EXPECT_EQ(session.received().substr(bytesWhenStopped), "bg\r\n") << "only the shell's echo";
  EXPECT_EQ(cells(session.screen(), 14, 42, 18), lineWhenStopped);
  EXPECT_TRUE(session.echoOn());
}

TEST(DecolorOnATerminal, RedirectedStandardOutputGetsNothing) {
  ScratchDirectory directory;
  writeFile("MENU.BBS", numberedLines(2).bytes);
  PtyOptions options = utf8Terminal();
  options.stdoutPath = directory.path() + "/stdout.txt";
  PtySession session(command({"menu.bbs"}), options);
  const ExitStatus status = session.waitForExit();
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(cells(session.screen(), 13, 42, 8), "MENU.BBS") << "the screen is still drawn";
  EXPECT_EQ(readFile("stdout.txt"), "");
}

// A switch whose standard output is a pipe or a file (`decolor --help | less`) writes its text
// there and leaves the terminal untouched, as other tools' help does; on a terminal a help
// switch is the help screen, and with no argument the screen is shown wherever standard output
// goes.
TEST(DecolorOnATerminal, SwitchesWriteTextToAStandardOutputThatIsNoTerminal) {
  std::string usage;
  for (const std::string& row : testing::kUsageRows) usage += row + "\n";
  struct Case {
    std::vector<std::string> arguments;
    bool redirected;     // standard output goes to a file
    std::string output;  // what that file begins with
  };
  const Case cases[] = {
      {{"--help"}, true, usage},
      {{"-h"}, true, usage},
      {{"-?"}, true, usage},
      {{"/?"}, true, usage},
      {{"--HELP"}, true, usage},
      {{"--version"}, true, "decolor "},
      {{}, true, ""},
      {{"--help"}, false, ""},
  };
  for (const Case& c : cases) {
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
    SCOPED_TRACE(shown + (c.redirected ? " > file" : " on the terminal"));
    ScratchDirectory directory;
    PtyOptions options = utf8Terminal();
    if (c.redirected) options.stdoutPath = directory.path() + "/stdout.txt";
    PtySession session(command(c.arguments), options);
    const ExitStatus status = session.waitForExit();
    EXPECT_EQ(status.code, 0);
    if (c.output.empty()) {
      EXPECT_EQ(trimmedRow(session.screen(), 1), testing::kUsageRows[0]);
      if (c.redirected) {
        EXPECT_EQ(readFile("stdout.txt"), "");
      }
    } else {
      EXPECT_TRUE(readFile("stdout.txt").starts_with(c.output)) << readFile("stdout.txt");
      EXPECT_EQ(session.received(), "") << "the terminal is left alone";
      expectTerminalGivenBack(session);
    }
  }
}

TEST(DecolorWithoutATerminal, ConvertsWithoutDrawing) {
  ScratchDirectory directory;
  const DisplayFile file = numberedLines(5);
  writeFile("MENU.BBS", file.bytes);
  const ProgramResult result = runProgram(kProgram, {"menu.bbs"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(readFile("@MENU.BBS"), file.copy);
}

TEST(DecolorWithoutATerminal, TellsStandardErrorWhyTheRunFailed) {
  ScratchDirectory directory;
  const ProgramResult result = runProgram(kProgram, {"nothere.txt"});
  EXPECT_EQ(result.exitStatus, 53);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_NE(result.standardError.find("Error 53  at pgm-ctr: 200"), std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace decolor::testing
