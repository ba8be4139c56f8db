#include "platform/command_line.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "comspec_guard.h"
#include "platform/diagnostic.h"
#include "process_group.h"
#include "recording_handover.h"
#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using testing::fileExists;
using testing::readFile;
using testing::writeFile;

class RunCommandLineTest : public ::testing::Test {
 protected:
  // Each handover notes whether the interpreter had left its mark ("ran") by then.
  RunCommandLineTest() {
    terminal_.probe = [] { return fileExists("ran") ? std::string(" after run") : std::string(); };
  }

  void writeScript(const std::string& name, const std::string& body) {
    writeFile(name, "#!/bin/sh\n" + body);
    chmod(name.c_str(), 0755);
  }

  std::optional<ErrorNumber> errorOf(const std::string& comspec) {
    setenv("COMSPEC", comspec.c_str(), 1);
    const std::optional<RunError> error =
        runErrorOf([this] { runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, held_); });
    if (!error) return std::nullopt;
    EXPECT_EQ(error->location, Location::Unknown);
    return error->errorNumber;
  }

  testing::ComspecGuard comspec_;
  testing::ScratchDirectory scratch_;
  testing::RecordingHandover terminal_;
  HeldDiagnostics held_;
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

// Sets `handler` for `signalNumber`; gives back the action it had.
struct sigaction setHandler(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  struct sigaction before {};
  sigaction(signalNumber, &action, &before);
  return before;
}

volatile sig_atomic_t signalSeen = 0;
void noteSignal(int signalNumber) { signalSeen = signalNumber; }

// The signals a terminal sends to its foreground job.
constexpr std::array kTerminalSignals = {SIGINT, SIGQUIT, SIGHUP};

// How the interpreter ended decides whether the run goes on: its exit status names the error; a
// signal of the terminal that ended it is the user's break, and reaches decolor's own handling.
// The terminal is back in every case.
struct InterpreterEnd {
  const char* what;
  const char* end;  // the script's last command
  std::optional<ErrorNumber> error;
  int breakSignal;  // passed on to decolor's handler, with the user's break; 0 for none
};

void PrintTo(const InterpreterEnd& end, std::ostream* out) { *out << end.what; }

class InterpreterEndTest : public RunCommandLineTest,
                           public ::testing::WithParamInterface<InterpreterEnd> {};

TEST_P(InterpreterEndTest, DecidesTheRun) {
  const InterpreterEnd& c = GetParam();
  writeScript("end.sh", std::string(": > ran\n") + c.end + "\n");
  setenv("COMSPEC", (scratch_.path() + "/end.sh").c_str(), 1);
  std::vector<struct sigaction> before;
  for (int signalNumber : kTerminalSignals) before.push_back(setHandler(signalNumber, noteSignal));
  signalSeen = 0;
  std::optional<ErrorNumber> error;
  bool userBreak = false;
  try {
    runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, held_);
  } catch (const RunError& failure) {
    EXPECT_EQ(failure.location, Location::Unknown);
    error = failure.errorNumber;
  } catch (const UserBreak&) {
    userBreak = true;
  }
  for (std::size_t index = 0; index < before.size(); ++index) {
    sigaction(kTerminalSignals[index], &before[index], nullptr);
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(userBreak, c.breakSignal != 0);
  EXPECT_EQ(static_cast<int>(signalSeen), c.breakSignal);
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim after run"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, InterpreterEndTest,
    ::testing::Values(
        InterpreterEnd{"exit 0", "exit 0", std::nullopt, 0},
        InterpreterEnd{"exit 1", "exit 1", ErrorNumber::OtherFailure, 0},
        InterpreterEnd{"exit 61, disk full", "exit 61", ErrorNumber::DiskFull, 0},
        InterpreterEnd{"exit 70, write-protected", "exit 70", ErrorNumber::WriteProtected, 0},
        InterpreterEnd{"exit 76, path not found", "exit 76", ErrorNumber::PathNotFound, 0},
        InterpreterEnd{"exit 52, no error of that number", "exit 52", ErrorNumber::OtherFailure, 0},
        InterpreterEnd{"exit 255", "exit 255", ErrorNumber::OtherFailure, 0},
        InterpreterEnd{"killed by SIGSEGV", "kill -SEGV $$", ErrorNumber::OtherFailure, 0},
        InterpreterEnd{"killed by SIGTERM", "kill -TERM $$", ErrorNumber::OtherFailure, 0},
        InterpreterEnd{"ended by Ctrl+C", "kill -INT $$", std::nullopt, SIGINT},
        InterpreterEnd{"ended by Ctrl+\\", "kill -QUIT $$", std::nullopt, SIGQUIT},
        InterpreterEnd{"ended by a closed terminal", "kill -HUP $$", std::nullopt, SIGHUP}));

// What the interpreter leaves running in its group ends with it, before the listing it wrote is
// read, so that nothing can write the listing afterwards.
TEST_F(RunCommandLineTest, NothingTheInterpreterLeavesRunningOutlivesIt) {
  writeScript("leave.sh", "(trap '' TERM HUP; exec sleep 100000) &\necho $! > left\nexit 0\n");
  EXPECT_EQ(errorOf(scratch_.path() + "/leave.sh"), std::nullopt);
  const pid_t left = std::stoi(readFile("left"));
  const std::vector<pid_t> running = testing::stillRunningLater(0, {left});
  for (pid_t process : running) kill(process, SIGKILL);
  EXPECT_EQ(running, std::vector<pid_t>{});
}

// While a screen is drawn the interpreter's standard error is held for the end of the run, also
// when it fails; without one it passes straight on.
TEST_F(RunCommandLineTest, HoldsTheInterpretersMessagesOnlyWhileAScreenIsDrawn) {
  writeScript("say.sh", "echo 'NOTE.: left out' >&2\nexit 76\n");
  setenv("COMSPEC", (scratch_.path() + "/say.sh").c_str(), 1);
  for (const bool screen : {true, false}) {
    SCOPED_TRACE(screen ? "with a screen" : "without one");
    ::testing::internal::CaptureStderr();
    const std::optional<RunError> error =
        runErrorOf([&] { runCommandLine("DIR > ZZZZ.ZZZ", screen ? &terminal_ : nullptr, held_); });
    const std::string meanwhile = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    held_.writeOut();
    const std::string atTheEnd = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(isRunError(error, ErrorNumber::PathNotFound));
    EXPECT_EQ(meanwhile, screen ? "" : "NOTE.: left out\n");
    EXPECT_EQ(atTheEnd, screen ? "NOTE.: left out\n" : "");
  }
}

// Started with SIGCHLD ignored (which lets the system reap children unseen), decolor still sees
// how the interpreter ended.
TEST_F(RunCommandLineTest, SeesTheEndEvenWithSigchldIgnored) {
  const struct sigaction before = setHandler(SIGCHLD, SIG_IGN);
  writeScript("fail.sh", "exit 70\n");
  EXPECT_EQ(errorOf(scratch_.path() + "/fail.sh"), ErrorNumber::WriteProtected);
  sigaction(SIGCHLD, &before, nullptr);
}

// An ending signal that reaches decolor while the interpreter runs (a kill, not a key typed at
// the terminal, which goes to the interpreter's own group) ends the interpreter's whole group,
// also what ignores SIGTERM, and then reaches decolor's own handling: the run ends as a break.
struct EndingSignal {
  const char* what;
  int signal;
  const char* interpreter;  // the script's body; it writes its process id to "leader" first
};

void PrintTo(const EndingSignal& c, std::ostream* out) { *out << c.what; }

class EndingSignalTest : public RunCommandLineTest,
                         public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignalTest, EndsTheInterpretersGroupAndThenTheRun) {
  const EndingSignal& c = GetParam();
  const struct sigaction before = setHandler(c.signal, noteSignal);
  signalSeen = 0;
  writeScript("hang.sh",
              "echo $$ > leader\n(trap '' TERM; : > ready; exec sleep 100000) &\n"
              "until [ -e ready ]; do :; done\nkill -" +
                  std::to_string(c.signal) + " $PPID\n" + c.interpreter + "\n");
  setenv("COMSPEC", (scratch_.path() + "/hang.sh").c_str(), 1);
  bool userBreak = false;
  try {
    runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, held_);
  } catch (const UserBreak&) {
    userBreak = true;
  }
  sigaction(c.signal, &before, nullptr);

  EXPECT_TRUE(userBreak);
  EXPECT_EQ(static_cast<int>(signalSeen), c.signal) << "passed on to decolor's handler";
  EXPECT_EQ(testing::stillRunningLater(std::stoi(readFile("leader"))), std::vector<pid_t>{});
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest,
                         ::testing::Values(EndingSignal{"Sigterm", SIGTERM, "exec sleep 100000"},
                                           EndingSignal{"Sighup", SIGHUP, "exec sleep 100000"},
                                           EndingSignal{"SigintSentByKill", SIGINT,
                                                        "exec sleep 100000"},
                                           EndingSignal{"Sigalrm", SIGALRM, "exec sleep 100000"},
                                           // Killed after the grace.
                                           EndingSignal{"SigtermIgnoredByTheInterpreter", SIGTERM,
                                                        "trap '' TERM\nwhile :; do sleep 1; done"}),
                         [](const ::testing::TestParamInfo<EndingSignal>& info) {
                           return std::string(info.param.what);
                         });

// The interpreter gets SIGINT neither ignored nor blocked, whatever decolor does with it.
TEST_F(RunCommandLineTest, GivesTheInterpreterSigintInTheUsualWay) {
  sigset_t blockInt;
  sigemptyset(&blockInt);
  sigaddset(&blockInt, SIGINT);
  sigset_t oldMask;
  sigprocmask(SIG_BLOCK, &blockInt, &oldMask);
  const struct sigaction before = setHandler(SIGINT, SIG_IGN);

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
  if (failure.error == ErrorNumber::IllegalFunctionCall) {
    EXPECT_TRUE(terminal_.events.empty()) << "nothing to start, so the terminal stays";
  }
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

TEST_F(RunCommandLineTest, AFailedStartGivesTheTerminalBack) {
  EXPECT_EQ(errorOf(scratch_.path() + "/COMMAND.COM"), ErrorNumber::FileNotFound);
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

// With no COMSPEC entry (the name is matched in capitals only) the bundled interpreter,
// built beside this test, is found and runs.
TEST_F(RunCommandLineTest, FindsTheBundledInterpreterWithoutComspec) {
  unsetenv("COMSPEC");
  setenv("comspec", "/nonexistent/COMMAND.COM", 1);
  runCommandLine("DIR > ZZZZ.ZZZ", &terminal_, held_);
  unsetenv("comspec");
  EXPECT_NE(readFile("ZZZZ.ZZZ").find("\r\nZZZZ     ZZZ        0 "), std::string::npos);
  EXPECT_EQ(terminal_.events, (std::vector<std::string>{"release", "reclaim"}));
}

}  // namespace
}  // namespace decolor
