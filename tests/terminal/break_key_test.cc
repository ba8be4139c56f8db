#include "terminal/break_key.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace decolor {
namespace {

using namespace std::chrono_literals;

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
        std::thread other([&] {
          std::this_thread::sleep_for(50ms);
          pthread_kill(reader, SIGINT);
          std::this_thread::sleep_for(50ms);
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
