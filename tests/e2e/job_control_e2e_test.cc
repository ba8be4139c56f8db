// The program as a job of a real interactive bash on an 80x25 pseudo-terminal: stopped, sent to
// the background, brought back and killed the way a user does it with the shell's job control.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "scratch_directory.h"
#include "screen_checks.h"

namespace decolor::testing {
namespace {

const std::string kBash = "/bin/bash";

// Enough lines that the run is still converting when the shell's next command reaches it, however
// busy the machine.
constexpr int kLines = 2000000;

// A user's bash in `directory` with nothing of the caller's: no start files, no history, a plain
// prompt, the terminal's own keys.
PtyOptions bashTerminal(const std::string& directory) {
  PtyOptions options;
  options.directory = directory;
  options.environment = {"LC_ALL=C.UTF-8",
                         "TERM=xterm",
                         "PATH=/usr/bin:/bin",
                         "HOME=" + directory,
                         "HISTFILE=/dev/null",
                         "INPUTRC=/dev/null",
                         "PS1=$ "};
  return options;
}

// The contents of a file a command of the shell writes with one echo: nothing until its line is
// whole.
std::string finishedLine(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string line = text.str();
  return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : std::string();
}

bool shows(const VirtualTerminal& screen, const std::string& text) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

bool pastLine1000(const VirtualTerminal& screen) {
  return cells(screen, 15, 20, 41) == kBoxBottom && screen.character(14, 46) != U' ';
}

// Shell text that writes job 1's exit status to status.txt once the job has ended, or its status
// as a stopped job (128 + the signal that stopped it) if it is stopped anew. Right after a kill
// the shell may not have seen the job go on yet and still tells of the stop by Ctrl+Z (148).
const std::string kWriteJobStatus =
    "s=148; for i in $(seq 100); do wait %1 2>/dev/null; s=$?; [ $s = 148 ] || break; sleep 0.1; "
    "done; echo $s > status.txt";

// The line number the status box shows.
std::string lineShown(const VirtualTerminal& screen) {
  std::string shown = cells(screen, 14, 42, 18);
  shown.erase(0, shown.find_first_not_of(' '));
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

class BashJob : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kBash.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << kBash;
    writeFile("BIG.TXT", numberedLines(kLines).bytes);
    session_ =
        std::make_unique<PtySession>(std::vector<std::string>{kBash, "--norc", "--noprofile", "-i"},
                                     bashTerminal(directory_.path()));
    ASSERT_TRUE(
        session_->waitFor([](const VirtualTerminal& screen) { return shows(screen, "$"); }));
    type("stty -g > modes-before.txt");
    ASSERT_TRUE(waitForLine("modes-before.txt"));
  }

  void TearDown() override {
    if (session_ == nullptr) return;
    type("exit");
    session_->waitForExit(10s);
  }

  void type(const std::string& line) { session_->sendKeys(line + "\n"); }

  // decolor with `arguments` as the shell is given it.
  static std::string decolor(const std::string& arguments) {
    return "'" + std::string(DECOLOR_PROGRAM) + "' " + arguments;
  }

  bool waitForLine(const std::string& name) {
    return session_->waitFor([&](const VirtualTerminal&) { return !finishedLine(name).empty(); },
                             30s);
  }

  // Ctrl+Z once the run is past its line 1000; true once the shell has told of the stop.
  bool stopPastLine1000() {
    if (!session_->waitFor(pastLine1000)) return false;
    session_->sendKeys("\x1a");
    return session_->waitFor(
        [](const VirtualTerminal& screen) { return shows(screen, "Stopped"); });
  }

  // The shell's modes are the same as before the run.
  void expectModesAsBefore() {
    type("stty -g > modes-after.txt");
    ASSERT_TRUE(waitForLine("modes-after.txt"));
    EXPECT_EQ(finishedLine("modes-after.txt"), finishedLine("modes-before.txt"));
  }

  ScratchDirectory directory_;
  std::unique_ptr<PtySession> session_;
};

// A stopped run that is killed, or one sent to the background and then broken off, ends by the
// signal at once: it never reaches for the terminal the shell has.
TEST_F(BashJob, AKillAfterCtrlZEndsTheRunByItsSignal) {
  const struct {
    const char* name;
    const char* commands;  // after the stop
    const char* status;    // as the shell tells it
  } cases[] = {
      {"kill", "kill %1", "143"},
      {"bg, then kill -INT", "bg %1; kill -INT %1", "130"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove("status.txt");
    session_->forgetScreen();
    type(decolor("big.txt"));
    ASSERT_TRUE(stopPastLine1000());
    type(c.commands + ("; " + kWriteJobStatus));
    ASSERT_TRUE(waitForLine("status.txt"));
    EXPECT_EQ(finishedLine("status.txt"), c.status);
    const std::string copy = readFile("@BIG.TXT");
    EXPECT_TRUE(copy.size() >= 2 && copy.substr(copy.size() - 2) == "\r\n") << "whole lines only";
    expectModesAsBefore();
  }
}

// A run that fails in the background tells standard error why, whether it was started there or
// sent there with Ctrl+Z and bg.
TEST_F(BashJob, AFailureInTheBackgroundIsReportedOnStandardError) {
  writeFile("E.LST", "BIG.TXT\r\nMISSING.TXT\r\n");
  writeFile("M.LST", "MISSING.TXT\r\n");
  type(decolor("@M.LST 2>started.txt &") + " wait $!; echo $? > status.txt");
  ASSERT_TRUE(waitForLine("status.txt"));
  EXPECT_EQ(finishedLine("status.txt"), "53");
  const std::string report = readFile("started.txt");
  EXPECT_EQ(report.rfind("Error 53  at pgm-ctr: ", 0), 0u) << report;
  EXPECT_NE(report.find("\ndecolor: MISSING.TXT: "), std::string::npos) << report;

  std::remove("status.txt");
  session_->forgetScreen();
  type(decolor("@E.LST 2>sent.txt"));
  ASSERT_TRUE(stopPastLine1000());
  type("bg %1; " + kWriteJobStatus);
  ASSERT_TRUE(waitForLine("status.txt"));
  EXPECT_EQ(finishedLine("status.txt"), "53");
  EXPECT_EQ(readFile("sent.txt"), report);
  expectModesAsBefore();
}

// A run started with "&" and brought to the foreground with "fg" takes the terminal there: the
// whole screen is drawn, and Ctrl+C is not echoed and ends the run with the lines shown.
TEST_F(BashJob, ARunStartedInTheBackgroundTakesTheTerminalInTheForeground) {
  type(decolor("big.txt &"));
  // Brought to the foreground only once it converts, long after it has found itself behind.
  ASSERT_TRUE(session_->waitFor([](const VirtualTerminal&) {
    return std::filesystem::exists("@BIG.TXT") && std::filesystem::file_size("@BIG.TXT") > 0;
  }));
  type("fg");
  ASSERT_TRUE(session_->waitFor(pastLine1000));
  session_->sendKeys("\x03");
  // Keys typed before the break ends the run are dropped with it.
  ASSERT_TRUE(session_->waitFor([](const VirtualTerminal& screen) {
    return screen.cursorVisible() && screen.rowText(screen.cursorRow()).rfind("$ ", 0) == 0;
  }));
  type("echo $? > status.txt");
  ASSERT_TRUE(waitForLine("status.txt"));
  EXPECT_EQ(finishedLine("status.txt"), "130");
  const VirtualTerminal& screen = session_->screen();
  EXPECT_EQ(cells(screen, 1, 20, 41), kBoxTop);
  EXPECT_EQ(cells(screen, 2, 20, 41), "║ WILDCAT 3.0 COLOR CODED FILE STRIPPER ║");
  EXPECT_EQ(cells(screen, 15, 20, 41), kBoxBottom);
  EXPECT_FALSE(shows(screen, "^C"));
  const std::string copy = readFile("@BIG.TXT");
  EXPECT_EQ(lineShown(screen), std::to_string(std::count(copy.begin(), copy.end(), '\n')));
  expectModesAsBefore();
}

}  // namespace
}  // namespace decolor::testing
