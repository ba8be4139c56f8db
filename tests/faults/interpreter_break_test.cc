// An ending signal while the command interpreter lists the directory, for a "/D" run without a
// terminal (as "decolor /D &" or under "timeout"): the interpreter ends with the run, which then
// ends by that signal, and no process of the interpreter's group is left.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_group.h"
#include "program_run.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

using namespace std::chrono_literals;
using testing::readFile;

// A COMSPEC that hangs, with a second process that ignores SIGTERM; once both are ready it notes
// their process ids, the first its group's id when the interpreter has a group of its own.
void writeHangingInterpreter(const std::string& path) {
  testing::writeFile(path,
                     "#!/bin/sh\n"
                     "(trap '' TERM; : > \"$0.ready\"; exec sleep 100000) &\n"
                     "until [ -e \"$0.ready\" ]; do :; done\n"
                     "echo $$ $! > \"$0.new\"\n"
                     "mv \"$0.new\" \"$0.pids\"\n"  // whole when its name appears
                     "exec sleep 100000\n");
  chmod(path.c_str(), 0755);
}

// Polls for the event `done` (a file appearing, a process ending) for up to ten seconds.
template <typename Predicate>
bool within10s(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

bool hasEnded(pid_t process) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == process;
}

// The interpreter's processes that still run, by their ids and by its group; they are ended, so
// that a failed case does not leave them.
std::vector<pid_t> runningLeft(const std::vector<pid_t>& processes) {
  const std::vector<pid_t> left = testing::stillRunningLater(processes.at(0), processes);
  for (pid_t process : left) kill(process, SIGKILL);
  return left;
}

class InterpreterBreakTest : public ::testing::TestWithParam<int> {
 protected:
  InterpreterBreakTest() {
    testing::writeFile("MENU.BBS", "@0F@menu\r\n");
    interpreter_ = scratch_.path() + "/hang.sh";
    writeHangingInterpreter(interpreter_);
  }

  std::vector<pid_t> interpreterProcesses() const {
    std::istringstream pids(readFile(interpreter_ + ".pids"));
    std::vector<pid_t> processes(2);
    pids >> processes[0] >> processes[1];
    return processes;
  }

  testing::ScratchDirectory scratch_;
  std::string interpreter_;
};

TEST_P(InterpreterBreakTest, ASignalToABackgroundRunEndsItAndTheInterpreter) {
  const int signalNumber = GetParam();
  testing::ProgramOptions options;
  options.environment = {"COMSPEC=" + interpreter_};
  const testing::StartedProgram run = testing::startProgram(DECOLOR_PROGRAM, {"/D"}, options);
  ASSERT_TRUE(within10s([&] { return access((interpreter_ + ".pids").c_str(), F_OK) == 0; }));
  const std::vector<pid_t> processes = interpreterProcesses();
  kill(run.pid, signalNumber);
  const bool ended = within10s([&] { return hasEnded(run.pid); });
  if (!ended) kill(run.pid, SIGKILL);  // so that the wait below ends
  const testing::ProgramResult result = testing::waitForProgram(run);

  EXPECT_TRUE(ended) << "decolor still waits for the interpreter";
  EXPECT_EQ(result.signal, signalNumber);
  EXPECT_EQ(runningLeft(processes), std::vector<pid_t>{});
  EXPECT_FALSE(testing::fileExists("@MENU.BBS"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterpreterBreakTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// timeout(1) sends SIGTERM to the run it started, and then waits for it.
TEST_F(InterpreterBreakTest, TimeoutEndsTheRunAndLeavesNoInterpreter) {
  testing::ProgramOptions options;
  options.environment = {"COMSPEC=" + interpreter_};
  const testing::StartedProgram run =
      testing::startProgram("/usr/bin/timeout", {"2", DECOLOR_PROGRAM, "/D"}, options);
  const bool ended = within10s([&] { return hasEnded(run.pid); });
  const std::vector<pid_t> processes = interpreterProcesses();
  if (!ended) kill(run.pid, SIGKILL);  // so that the wait below ends
  const testing::ProgramResult result = testing::waitForProgram(run);

  EXPECT_TRUE(ended) << "decolor still waits for the interpreter";
  EXPECT_EQ(result.exitStatus, 124) << "timeout's own status for a command it ended";
  EXPECT_EQ(runningLeft(processes), std::vector<pid_t>{});
}

}  // namespace
}  // namespace decolor
