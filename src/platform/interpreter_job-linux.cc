#include "platform/interpreter_job-linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string_view>

#include "platform/diagnostic.h"
#include "platform/ending_signals-posix.h"

extern char** environ;

namespace decolor {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for an interpreter asked to end to remove its own scratch files on a loaded
// machine; short enough that a run asked to end is gone within a few seconds, as whoever sent the
// signal (a user, timeout, a service manager before its own SIGKILL) expects.
constexpr std::chrono::seconds kGrace{2};

volatile std::sig_atomic_t endingSignal = 0;

void noteEndingSignal(int signalNumber) {
  if (endingSignal == 0) endingSignal = signalNumber;
}

// Only there so that the end of the interpreter wakes the wait.
void noteChildChange(int) {}

// While the interpreter runs, the ending signals (those not ignored) and SIGCHLD are held but
// while waiting, and caught here instead of by the program's own handlers. At the end, an ending
// signal that came is raised again for the program's handling, so that the run ends as it says.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    for (int signalNumber : kEndingSignals) {
      struct sigaction current {};
      sigaction(signalNumber, nullptr, &current);
      if (current.sa_handler != SIG_IGN) sigaddset(&held_, signalNumber);
    }
    sigaddset(&held_, SIGCHLD);
    sigprocmask(SIG_BLOCK, &held_, &previousMask_);
    waitMask_ = previousMask_;
    endingSignal = 0;
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (sigismember(&held_, signalNumber) != 1) continue;
      sigdelset(&waitMask_, signalNumber);
      struct sigaction action {};
      action.sa_handler = signalNumber == SIGCHLD ? noteChildChange : noteEndingSignal;
      sigemptyset(&action.sa_mask);
      sigaction(signalNumber, &action, &previous_[static_cast<std::size_t>(signalNumber)]);
    }
  }
  ~HeldSignals() {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
      if (sigismember(&held_, signalNumber) != 1) continue;
      sigaction(signalNumber, &previous_[static_cast<std::size_t>(signalNumber)], nullptr);
    }
    if (endingSignal != 0) raise(endingSignal);  // pending until the mask is back
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// The mask to wait with: the held signals let through.
  const sigset_t& waitMask() const { return waitMask_; }

 private:
  sigset_t held_{};
  sigset_t previousMask_{};
  sigset_t waitMask_{};
  std::array<struct sigaction, NSIG> previous_{};
};

// The controlling terminal's foreground, when this program holds it: lent to the interpreter's
// group, as a shell does for a command, and taken back when it stops or ends.
class Foreground {
 public:
  Foreground() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~Foreground() {
    if (fd_ >= 0) ::close(fd_);
  }
  Foreground(const Foreground&) = delete;
  Foreground& operator=(const Foreground&) = delete;

  /// The terminal, when this program's group is in its foreground; -1 otherwise.
  int heldTerminal() const { return fd_ >= 0 && tcgetpgrp(fd_) == getpgrp() ? fd_ : -1; }
  /// Gives `group` the foreground, if this program holds it (or lent it to `group` already).
  void lend(pid_t group) {
    lent_ = fd_ >= 0 && (tcgetpgrp(fd_) == getpgrp() || tcgetpgrp(fd_) == group);
    if (lent_) setForeground(group);
  }
  void takeBack() {
    if (!lent_) return;
    setForeground(getpgrp());
    lent_ = false;
    // A new window size meanwhile was told to the foreground alone: the screen asks again.
    raise(SIGWINCH);
  }

 private:
  // A process outside the foreground that sets it is stopped by SIGTTOU unless that is held.
  void setForeground(pid_t group) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ttou, &before);
    tcsetpgrp(fd_, group);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  int fd_;
  bool lent_ = false;
};

// The interpreter's standard error, when it must not reach the screen: a pipe read while waiting.
class ErrorPipe {
 public:
  explicit ErrorPipe(HeldDiagnostics* held) : held_(held) {
    if (held_ != nullptr && pipe2(ends_, O_CLOEXEC) == 0) {
      fcntl(ends_[0], F_SETFL, fcntl(ends_[0], F_GETFL) | O_NONBLOCK);
    } else {
      ends_[0] = ends_[1] = -1;
    }
  }
  ~ErrorPipe() {
    closeWriting();
    if (ends_[0] >= 0) ::close(ends_[0]);
  }
  ErrorPipe(const ErrorPipe&) = delete;
  ErrorPipe& operator=(const ErrorPipe&) = delete;

  int readEnd() const { return ends_[0]; }
  int writeEnd() const { return ends_[1]; }
  void closeWriting() {
    if (ends_[1] >= 0) ::close(ends_[1]);
    ends_[1] = -1;
  }
  /// Keeps what is there to read; at its end the pipe is closed.
  void drain() {
    std::array<char, 4096> bytes;
    while (ends_[0] >= 0) {
      const ssize_t length = ::read(ends_[0], bytes.data(), bytes.size());
      if (length > 0) {
        held_->hold(std::string_view(bytes.data(), static_cast<std::size_t>(length)));
      } else if (length == 0 || errno != EINTR) {
        if (length == 0) {
          ::close(ends_[0]);
          ends_[0] = -1;
        }
        return;
      }
    }
  }

 private:
  HeldDiagnostics* held_;
  int ends_[2];
};

// A command as its own job: SIGINT at its default, none blocked, and, when it gets the terminal's
// foreground, the terminal's stop signals at their defaults too, as for a shell's foreground job.
// In the background it keeps them as this program has them (ignored), so that, like the run, it
// is never stopped for the terminal.
int spawnJob(const std::vector<std::string>& arguments, int terminal, const ErrorPipe& errors,
             pid_t& child) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return ENOMEM;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  if (terminal >= 0) {
    for (int signalNumber : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&defaults, signalNumber);
  }
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child before it runs, so that it never reads the terminal from the background.
  if (terminal >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal);
  if (errors.writeEnd() >= 0) posix_spawn_file_actions_adddup2(&actions, errors.writeEnd(), 2);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const int error = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error;
}

bool isJobControlStop(int signalNumber) {
  return signalNumber == SIGTSTP || signalNumber == SIGTTIN || signalNumber == SIGTTOU;
}

// By the default action of SIGTSTP, which the system refuses to an orphaned group, not by the
// terminal session's handler: the terminal is the interpreter's now, not the session's to give
// back. A program started with SIGTSTP ignored is not stopped.
void stopThisProgram() {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction previous {};
  sigaction(SIGTSTP, &byDefault, &previous);
  if (previous.sa_handler != SIG_IGN) raise(SIGTSTP);  // stopped here until resumed
  sigaction(SIGTSTP, &previous, nullptr);
}

// The interpreter stopped for Ctrl+Z, or for the terminal it no longer held: the run stops with
// it, so that the user's shell has the terminal, and both go on when the run is resumed. One that
// stopped for the terminal while this program held it (resumed after a stop of the run alone)
// gets the terminal and goes on. A run that no shell could resume (an orphaned group) is not
// stopped and goes straight on.
void followStop(int stopSignal, pid_t group, Foreground& foreground) {
  const bool forTheUser = stopSignal == SIGTSTP || foreground.heldTerminal() < 0;
  foreground.takeBack();
  if (forTheUser) stopThisProgram();
  foreground.lend(group);
  kill(-group, SIGCONT);
}

// How long the wait may sleep: until the grace ends, or until something happens.
std::optional<timespec> timeLeft(std::optional<Clock::time_point> deadline) {
  if (!deadline) return std::nullopt;
  const auto left = std::max(Clock::duration::zero(), *deadline - Clock::now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// Waits until the interpreter has ended, without reaping it: its process group id stays ours
// until then, so that what is left of the group can still be ended by it.
void waitForEnd(pid_t child, const HeldSignals& signals, Foreground& foreground,
                ErrorPipe& errors) {
  std::optional<Clock::time_point> deadline;
  bool killed = false;
  for (;;) {
    siginfo_t info{};
    const int waited =
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT);
    if (waited < 0 && errno != EINTR) return;  // nothing to wait for: the reaping says why
    if (info.si_pid == child && info.si_code != CLD_STOPPED) return;
    if (info.si_pid == child) {
      waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED | WNOHANG);  // seen
      if (isJobControlStop(info.si_status) && endingSignal == 0) {
        followStop(info.si_status, child, foreground);
      }
      continue;
    }
    if (endingSignal != 0 && !deadline) {
      kill(-child, SIGTERM);
      kill(-child, SIGCONT);  // a stopped process ends only once it runs
      deadline = Clock::now() + kGrace;
    } else if (deadline && !killed && Clock::now() >= *deadline) {
      kill(-child, SIGKILL);
      killed = true;
    }
    const std::optional<timespec> left = killed ? std::nullopt : timeLeft(deadline);
    pollfd readable{errors.readEnd(), POLLIN, 0};
    const nfds_t watched = errors.readEnd() >= 0 ? 1 : 0;
    if (ppoll(&readable, watched, left ? &*left : nullptr, &signals.waitMask()) > 0) {
      errors.drain();
    }
  }
}

}  // namespace

JobEnd runInterpreterJob(const std::vector<std::string>& arguments, HeldDiagnostics* heldErrors) {
  JobEnd end;
  {
    const HeldSignals signals;
    Foreground foreground;
    ErrorPipe errors(heldErrors);
    pid_t child = 0;
    end.startError = spawnJob(arguments, foreground.heldTerminal(), errors, child);
    errors.closeWriting();
    if (end.startError == 0) {
      foreground.lend(child);
      waitForEnd(child, signals, foreground, errors);
      // Nothing of the job outlives the interpreter, not even what ignored SIGTERM: a process
      // left behind could still write the listing that the run reads next.
      kill(-child, SIGKILL);
      foreground.takeBack();
      while (waitpid(child, &end.waitStatus, 0) < 0) {
        if (errno == EINTR) continue;
        end.startError = errno;  // its end cannot be known, so it did not run as it should
        break;
      }
      errors.drain();
    }
    end.endingSignal = endingSignal;
  }
  return end;
}

}  // namespace decolor
