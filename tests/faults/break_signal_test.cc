// SIGTERM and SIGHUP in the middle of a long conversion on a terminal: the run ends as after
// Ctrl+Break, with whole lines in the copy and the terminal given back, and the process ends
// by that signal.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fenced_directory.h"
#include "pty_harness.h"

namespace decolor {
namespace {

using namespace std::chrono_literals;
using testing::FencedDirectory;
using testing::PtyOptions;
using testing::PtySession;
using testing::readFile;
using testing::VirtualTerminal;

constexpr int kLines = 400000;  // about a second of work, so the signal comes well before the end

std::string sourceLine(int number) {
  char line[64];
  std::snprintf(line, sizeof line, "Line %06d @0E@yellow@07@ and grey\r\n", number);
  return line;
}

std::string copyLine(int number) {
  char line[64];
  std::snprintf(line, sizeof line, "Line %06d yellow and grey\r\n", number);
  return line;
}

std::string longSource() {
  std::string text;
  text.reserve(kLines * 40);
  for (int number = 1; number <= kLines; ++number) text += sourceLine(number);
  return text;
}

// The line number on the status screen (digits from row 14, column 43), 0 while none is shown.
long shownLineNumber(const VirtualTerminal& screen) {
  long number = 0;
  for (int column = 43; column <= 60; ++column) {
    const char32_t shown = screen.character(14, column);
    if (shown < U'0' || shown > U'9') break;
    number = number * 10 + static_cast<long>(shown - U'0');
  }
  return number;
}

// Passes when `copy` is the first lines of the whole copy, each ending in CR LF, and neither
// none nor all of them.
::testing::AssertionResult holdsWholeLines(const std::string& copy) {
  std::size_t at = 0;
  int number = 1;
  while (at < copy.size()) {
    const std::string expected = copyLine(number);
    if (copy.compare(at, expected.size(), expected) != 0) {
      return ::testing::AssertionFailure() << "line " << number << " of the copy is not whole: \""
                                           << copy.substr(at, expected.size()) << "\"";
    }
    at += expected.size();
    ++number;
  }
  if (number == 1) return ::testing::AssertionFailure() << "the copy is empty";
  if (number > kLines) return ::testing::AssertionFailure() << "the run was not broken off";
  return ::testing::AssertionSuccess() << number - 1 << " lines";
}

struct BreakCase {
  const char* name;
  std::vector<std::string> arguments;
  int signal;
  bool hangUp;  // the terminal goes away (its SIGHUP comes from the kernel) instead of a kill
  std::set<std::string> leftBehind;  // the working directory's entries after the run
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

class BreakSignalTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakSignalTest, EndsByTheSignalWithWholeLinesAndTheTerminalGivenBack) {
  const BreakCase& c = GetParam();
  FencedDirectory fence;
  fence.writeSource("LONG.BBS", longSource());
  PtyOptions options;
  options.directory = fence.path();
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};  // no COMSPEC: the bundled interpreter
  std::vector<std::string> command = {DECOLOR_PROGRAM};
  command.insert(command.end(), c.arguments.begin(), c.arguments.end());
  PtySession session(command, options);

  ASSERT_TRUE(session.waitFor([](const VirtualTerminal& screen) {
    return shownLineNumber(screen) > 0;
  })) << "no line numbers drawn";
  EXPECT_FALSE(session.screen().cursorVisible()) << "hidden while it runs";
  EXPECT_FALSE(session.echoOn()) << "no echo while it runs";
  if (c.hangUp) {
    session.hangUp();
  } else {
    session.sendSignal(c.signal);
  }
  const testing::ExitStatus status = session.waitForExit();

  ASSERT_FALSE(status.timedOut);
  EXPECT_FALSE(status.exited) << "exit code " << status.code;
  EXPECT_EQ(status.signal, c.signal);
  EXPECT_TRUE(holdsWholeLines(readFile("@LONG.BBS")));
  EXPECT_EQ(FencedDirectory::entries(), c.leftBehind);
  EXPECT_TRUE(fence.untouched());
  if (!c.hangUp) {
    EXPECT_TRUE(session.screen().cursorVisible());
    EXPECT_TRUE(session.echoOn());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, BreakSignalTest,
    ::testing::Values(BreakCase{"Sigterm", {"long.bbs"}, SIGTERM, false, {"LONG.BBS", "@LONG.BBS"}},
                      BreakCase{"Sighup", {"long.bbs"}, SIGHUP, false, {"LONG.BBS", "@LONG.BBS"}},
                      BreakCase{
                          "TerminalClosed", {"long.bbs"}, SIGHUP, true, {"LONG.BBS", "@LONG.BBS"}},
                      // A break skips the end of the run, so ZZZZ.DAT stays as after a failure; the
                      // listing was deleted before the first file.
                      BreakCase{"SigtermInADirectoryRun",
                                {"/D"},
                                SIGTERM,
                                false,
                                {"LONG.BBS", "@LONG.BBS", "ZZZZ.DAT"}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace decolor
