#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comspec_guard.h"
#include "base/run_error.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::writeFile;

// Notes each handover and whether the interpreter had left its mark ("ran") by then.
class RecordingTerminal : public TerminalHandover {
 public:
  void releaseTerminal() override {
    events.push_back(fileExists("ran") ? "release after run" : "release");
  }
  void reclaimTerminal() override {
    events.push_back(fileExists("ran") ? "reclaim after run" : "reclaim");
  }
  std::vector<std::string> events;
};

class RunCommandLineTest : public ::testing::Test {
 protected:
  void writeScript(const std::string& name, const std::string& body) {
    writeFile(name, "#!/bin/sh\n" + body);
    chmod(name.c_str(), 0755);
  }

  std::optional<ErrorNumber> errorOf(const std::string& comspec) {
    setenv("COMSPEC", comspec.c_str(), 1);
    try {
      runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, Location::RunListingCommand);
    } catch (const RunError& error) {
      EXPECT_EQ(error.location, Location::RunListingCommand);
      return error.errorNumber;
    }
    return std::nullopt;
  }

  testing::ComspecGuard comspec_;
  testing::ScratchDirectory scratch_;
  RecordingTerminal terminal_;
};

TEST_F(RunCommandLineTest, PassesSlashCAndTheCommandAsTwoArguments) {
  writeScript("cmd.sh", "printf '[%s]' \"$@\" > args\nprintf '%s' \"$PROBE\" > probe\n: > ran\n");
  setenv("PROBE", "inherited", 1);
  EXPECT_EQ(errorOf("   " + scratch_.path() + "/cmd.sh"),
            std::nullopt);  // blanks after "=" skipped
  unsetenv("PROBE");
  EXPECT_EQ(readFile("args"), "[/C][DIR > ZZZZ.ZZZ]");
  EXPECT_EQ(readFile("probe"), "inherited");
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim after run"}));
}

TEST_F(RunCommandLineTest, IgnoresTheInterpretersExitStatus) {
  writeScript("fail.sh", "exit 3\n");
  EXPECT_EQ(errorOf(scratch_.path() + "/fail.sh"), std::nullopt);
}

volatile sig_atomic_t sigintSeen = 0;
void noteSigint(int) { sigintSeen = 1; }

// Ctrl+C while the interpreter runs is the interpreter's, not decolor's; decolor's own
// handling is back afterwards.
TEST_F(RunCommandLineTest, IgnoresSigintWhileTheInterpreterRuns) {
  struct sigaction mine {};
  mine.sa_handler = noteSigint;
  sigemptyset(&mine.sa_mask);
  struct sigaction before {};
  sigaction(SIGINT, &mine, &before);
  sigintSeen = 0;

  writeScript("kill.sh", "kill -INT $PPID\n: > ran\n");
  EXPECT_EQ(errorOf(scratch_.path() + "/kill.sh"), std::nullopt);
  struct sigaction after {};
  sigaction(SIGINT, &before, &after);
  EXPECT_EQ(static_cast<int>(sigintSeen), 0);
  EXPECT_EQ(after.sa_handler, noteSigint);
}

// The interpreter gets SIGINT neither ignored nor blocked, whatever decolor does with it.
TEST_F(RunCommandLineTest, GivesTheInterpreterSigintInTheUsualWay) {
  sigset_t blockInt;
  sigemptyset(&blockInt);
  sigaddset(&blockInt, SIGINT);
  sigset_t oldMask;
  sigprocmask(SIG_BLOCK, &blockInt, &oldMask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  sigaction(SIGINT, &ignore, &before);

  writeScript("masks.sh", "exec grep -E '^Sig(Ign|Blk):' /proc/self/status > masks\n");
  EXPECT_EQ(errorOf(scratch_.path() + "/masks.sh"), std::nullopt);
  sigaction(SIGINT, &before, nullptr);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);

  const std::string masks = readFile("masks");
  for (const std::string field : {"SigIgn:", "SigBlk:"}) {
    std::size_t at = masks.find(field);
    ASSERT_NE(at, std::string::npos) << masks;
    unsigned long long bits = std::stoull(masks.substr(at + field.size()), nullptr, 16);
    EXPECT_EQ(bits & (1ULL << (SIGINT - 1)), 0U) << field;
  }
}

struct StartFailure {
  const char* what;
  std::string comspec;
  bool inScratch;  // the COMSPEC value names a path inside the scratch directory
  ErrorNumber error;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.what; }

class StartFailureTest : public RunCommandLineTest,
                         public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, MapsToItsNumber) {
  writeFile("plain.txt", "not a program");
  mkdir("folder", 0755);
  const StartFailure& failure = GetParam();
  EXPECT_EQ(errorOf(failure.inScratch ? scratch_.path() + "/" + failure.comspec : failure.comspec),
            failure.error);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartFailureTest,
    ::testing::Values(
        StartFailure{"empty", "", false, ErrorNumber::IllegalFunctionCall},
        StartFailure{"only blanks", "   ", false, ErrorNumber::IllegalFunctionCall},
        StartFailure{"missing program", "COMMAND.COM", true, ErrorNumber::FileNotFound},
        StartFailure{"missing program, relative", "COMMAND.COM", false, ErrorNumber::FileNotFound},
        StartFailure{"missing directory", "NODIR/COMMAND.COM", true, ErrorNumber::PathNotFound},
        StartFailure{"file as directory", "plain.txt/COMMAND.COM", true, ErrorNumber::PathNotFound},
        StartFailure{"not executable", "plain.txt", true, ErrorNumber::AccessRefused},
        StartFailure{"a directory", "folder", true, ErrorNumber::AccessRefused}));

TEST_F(RunCommandLineTest, EmptyComspecStartsNothing) {
  EXPECT_EQ(errorOf(""), ErrorNumber::IllegalFunctionCall);
  EXPECT_TRUE(terminal_.events.empty());
}

TEST_F(RunCommandLineTest, AFailedStartGivesTheTerminalBack) {
  EXPECT_EQ(errorOf(scratch_.path() + "/COMMAND.COM"), ErrorNumber::FileNotFound);
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

// With no COMSPEC entry (the name is matched in capitals only) the bundled interpreter,
// built beside this test, is found and runs.
TEST_F(RunCommandLineTest, FindsTheBundledInterpreterWithoutComspec) {
  unsetenv("COMSPEC");
  setenv("comspec", "/nonexistent/COMMAND.COM", 1);
  runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, Location::RunListingCommand);
  unsetenv("comspec");
  EXPECT_NE(readFile("ZZZZ.ZZZ").find("\r\nZZZZ     ZZZ        0 "), std::string::npos);
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

}  // namespace
}  // namespace decolor
