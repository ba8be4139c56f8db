/*
 * Checks in child processes how signals become a break request and then the end of the process.
 * Each child installs the handlers on a Console, raises signals and ends itself, and the parent
 * judges it by its exit code or by the signal that killed it. The distinct exit codes tell a
 * failed check from a failed setup.
 */
#include "terminal/break_key.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

namespace decolor {
namespace {

// Whether the thread `threadId` of this process sleeps in a system call, as a blocking read does.
bool waitingInTheKernel(pid_t threadId) {
  std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name in parentheses may itself hold spaces and parentheses, so the last ')' is the one
  // that ends it: "7 (a) b) S 1" still gives ") S".
  const std::size_t afterName = line.rfind(')');
  return afterName != std::string::npos && line.compare(afterName, 3, ") S") == 0;
}

TEST(BreakKeyDeathTest, EachSignalThatEndsAProcessAsksForABreakAndEndsTheProcessByItself) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU}) {
    EXPECT_EXIT(
        {
          Console console;
          installBreakHandlers(console);
          raise(signalNumber);
          if (!console.breakRequested()) _exit(1);
          endByBreakSignal();
        },
        ::testing::KilledBySignal(signalNumber), "")
        << strsignal(signalNumber);
  }
}

TEST(BreakKeyDeathTest, TheFirstSignalIsTheOneThatEndsTheProcess) {
  EXPECT_EXIT(
      {
        Console console;
        installBreakHandlers(console);
        raise(SIGTERM);
        raise(SIGINT);
        endByBreakSignal();
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// Code 0 needs both halves: a default SIGHUP would kill the child, and an installed handler would
// record a break and give code 1.
TEST(BreakKeyDeathTest, ASignalIgnoredAtStartStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // as under nohup
        Console console;
        installBreakHandlers(console);
        raise(SIGHUP);
        _exit(console.breakRequested() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(BreakKeyDeathTest, ABreakDoesNotInterruptAWaitingRead) {
  EXPECT_EXIT(
      {
        Console console;
        installBreakHandlers(console);
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) _exit(2);
        const pthread_t reader = pthread_self();
        const pid_t readerId = gettid();
        std::thread other([&] {
          // The break comes while the reader waits in read(), and the byte once it is taken.
          while (!waitingInTheKernel(readerId)) std::this_thread::yield();
          // The signal goes to the reading thread itself; sent to the process, it could be handled
          // by the other thread and leave the read undisturbed.
          pthread_kill(reader, SIGINT);
          while (!console.breakRequested()) std::this_thread::yield();
          // Written only after the break is recorded, so a read cut short by the signal returns
          // without the byte and the child exits with 1.
          if (write(pipeEnds[1], "x", 1) != 1) _exit(3);
        });
        char byte = 0;
        const ssize_t got = read(pipeEnds[0], &byte, 1);
        other.join();
        _exit(got == 1 && byte == 'x' && console.breakRequested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace decolor
