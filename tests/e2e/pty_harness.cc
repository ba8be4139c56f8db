/*
 * Runs a program or a function in a forked child on a pseudo-terminal and plays the user and the
 * terminal in front of it. Both constructors end in start(), where the child side leaves through
 * execve or _exit and the parent keeps the master side. In the parent, waitFor() and waitForExit()
 * call pump(), which moves the child's output into received_ and screen_ and sends the screen's
 * answers back once due. Between these calls nothing is read, so a child that writes much can
 * block. waitForExit() then reaps the child; the destructor kills one not yet reaped.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace decolor::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Stops at zero, because a negative time-out would make poll() wait without end.
std::chrono::milliseconds leftUntil(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// The argv and environment arrays of execve, built before fork().
struct ExecArguments {
  // Owns the characters that argv and envp point into, so it must not change once the pointers are
  // taken.
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;

  ExecArguments(const std::vector<std::string>& command,
                const std::vector<std::string>& environment)
      : strings(command) {
    // Both lists are joined before the first pointer is taken, since growing the vector moves its
    // strings. With two arguments and three variables, indexes 0-1 then go to argv and 2-4 to
    // envp.
    strings.insert(strings.end(), environment.begin(), environment.end());
    for (std::size_t i = 0; i < strings.size(); ++i) {
      (i < command.size() ? argv : envp).push_back(strings[i].data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
  }

  [[noreturn]] void exec(bool ownEnvironment) {
    // execve returns only on failure; 127 is what shells report for a command they cannot run.
    // `environ` includes the TERM that start() has set, while an environment of its own replaces
    // that too.
    execve(argv[0], argv.data(), ownEnvironment ? envp.data() : environ);
    _exit(127);
  }
};

// Leaves by _exit, so the forked copy runs none of the test process's exit handlers and flushes
// none of its stdio buffers. An exception from the body gives code 99.
[[noreturn]] void runBody(const std::function<int()>& body) {
  int code = 99;
  try {
    code = body();
  } catch (...) {
  }
  _exit(code);
}

// A line typed at the shell, without its line feed; when `wait` is false, nothing unless one is
// there already.
std::optional<std::string> typedLine(bool wait) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (!wait && poll(&input, 1, 20) != 1) return std::nullopt;
  // Read byte by byte so that whatever follows the line feed stays in the terminal for the job.
  std::string line;
  char key = 0;
  while (read(STDIN_FILENO, &key, 1) == 1 && key != '\n') line += key;
  return line;
}

// What a job-control shell does for one job: gives it the terminal, takes the terminal back while
// the job is stopped or in the background, and hands it over again at a typed line ("bg" resumes
// it in the background instead); ends as the job.
[[noreturn]] void runAsJob(const std::function<void()>& child, const std::string& stopMessage) {
  signal(SIGTTOU, SIG_IGN);  // handing the terminal on from the background
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    // Parent and child both set the group and the foreground, so it holds whichever of them runs
    // first.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    // Reset only after tcsetpgrp, which would stop a background caller under the default action.
    // An ignored signal would stay ignored across execve, so the reset has to happen here.
    signal(SIGTTOU, SIG_DFL);
    child();
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  bool foreground = true;
  bool stopped = false;
  while (true) {
    int raw = 0;
    // Blocks while the job has the foreground. Otherwise it returns 0 when there is no news, and
    // raw stays 0, which would read as "exited with 0"; hence the tests of `changed` below.
    const pid_t changed = waitpid(job, &raw, WUNTRACED | (foreground ? 0 : WNOHANG));
    if (changed < 0) {
      if (errno == EINTR) continue;
      _exit(126);
    }
    if (changed == job && WIFSTOPPED(raw)) {
      // The shell must own the terminal again before typedLine() reads, as a background reader
      // gets SIGTTIN.
      tcsetpgrp(STDIN_FILENO, getpgrp());
      if (write(STDOUT_FILENO, stopMessage.data(), stopMessage.size()) < 0) _exit(126);
      foreground = false;
      stopped = true;
    } else if (changed == job && WIFEXITED(raw)) {
      _exit(WEXITSTATUS(raw));
    } else if (changed == job && WIFSIGNALED(raw)) {
      // Dies of the same signal, so that reap() sees it as if the job were the direct child. The
      // exit code is the fallback if raise() returns: 143 for SIGTERM (15).
      signal(WTERMSIG(raw), SIG_DFL);
      raise(WTERMSIG(raw));
      _exit(128 + WTERMSIG(raw));
    }
    if (foreground) continue;
    // A stopped job can wait for a line as long as it takes. A running background job gets a 20 ms
    // look, after which the loop checks whether it has ended.
    const std::optional<std::string> line = typedLine(stopped);
    if (!line) continue;
    stopped = false;
    foreground = *line != "bg";
    // The terminal is handed over before SIGCONT, or the resumed job could touch it while still in
    // the background and be stopped again. The negative id reaches the whole process group.
    if (foreground) tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

// What a shell does for "command &": the job gets a process group of its own and the terminal
// stays with the shell's group; ends as the job.
[[noreturn]] void runInBackground(const std::function<void()>& child) {
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    // No tcsetpgrp follows here, and that is what keeps the job in the background.
    setpgid(0, 0);
    child();
    _exit(127);
  }
  setpgid(job, job);
  int raw = 0;
  while (waitpid(job, &raw, 0) < 0) {
    if (errno != EINTR) _exit(126);
  }
  if (WIFSIGNALED(raw)) {
    signal(WTERMSIG(raw), SIG_DFL);
    raise(WTERMSIG(raw));
  }
  _exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : 126);
}

// A child ended by a signal keeps code -1 and `exited` false, so a test for code 0 cannot pass by
// mistake.
ExitStatus statusOf(int raw) {
  ExitStatus status;
  if (WIFEXITED(raw)) {
    status.exited = true;
    status.code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    status.signal = WTERMSIG(raw);
  }
  return status;
}

// Waits for the child until the deadline, then kills it.
ExitStatus reap(pid_t pid, Clock::time_point deadline) {
  int raw = 0;
  while (Clock::now() < deadline) {
    const pid_t done = waitpid(pid, &raw, WNOHANG);
    if (done == pid) return statusOf(raw);
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    std::this_thread::sleep_for(2ms);
  }
  // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end.
  kill(pid, SIGKILL);
  waitpid(pid, &raw, 0);
  ExitStatus status = statusOf(raw);
  status.timedOut = true;
  return status;
}

}  // namespace

// In the terminal's line mode, poll() reports input only once a line is complete, so half a typed
// line does not count.
bool typedLineWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 5000) == 1;
}

std::string inputLeft(std::chrono::milliseconds quiet) {
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  termios raw = modes;
  // Without line mode an unfinished line can be read too, and VMIN and VTIME of 0 keep read() from
  // blocking. TCSANOW leaves the input already queued in place.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  std::string left;
  char buffer[64];
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // The quiet time starts afresh after each piece read, so the whole call can last longer than
  // `quiet`.
  while (poll(&input, 1, static_cast<int>(quiet.count())) == 1) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    left.append(buffer, static_cast<std::size_t>(got));
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  return left;
}

PtySession::PtySession(std::vector<std::string> command, PtyOptions options)
    : screen_(options.rows, options.columns),
      answerQueries_(options.answerQueries),
      answerDelay_(options.answerDelay) {
  // std::function needs a copyable callable; through the shared pointer its copies use one
  // ExecArguments, whose pointers into its own strings stay valid.
  auto arguments = std::make_shared<ExecArguments>(command, options.environment);
  const bool ownEnvironment = !options.environment.empty();
  start([arguments, ownEnvironment] { arguments->exec(ownEnvironment); }, options);
}

PtySession::PtySession(const std::function<int()>& body, PtyOptions options)
    : screen_(options.rows, options.columns),
      answerQueries_(options.answerQueries),
      answerDelay_(options.answerDelay) {
  if (!options.environment.empty())
    throw std::invalid_argument("a body runs in the test's environment");
  // Holding `body` by reference is enough, as the child calls it inside start() and does not
  // return from there.
  start([&body] { runBody(body); }, options);
}

PtySession::~PtySession() {
  // Once ended_ is set the process id has been reaped and may belong to another process, so it
  // must not be signalled.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::start(const std::function<void()>& child, const PtyOptions& options) {
  screen_.feed(options.shownBefore);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // A new pseudo-terminal's own modes, known before the child can change them.
  int probeMaster = -1;
  int probeSlave = -1;
  if (openpty(&probeMaster, &probeSlave, nullptr, nullptr, nullptr) != 0 ||
      tcgetattr(probeSlave, &startModes_) != 0) {
    throw std::runtime_error("openpty failed");
  }
  close(probeMaster);
  close(probeSlave);
  // Set in startModes_ itself, so a later comparison with modes() counts it as found, not as a
  // change by the child.
  if (options.stopBackgroundOutput) startModes_.c_lflag |= TOSTOP;
  // The child gets a new session with the slave side as its controlling terminal and standard
  // streams.
  pid_ = forkpty(&master_, nullptr, &startModes_, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    // Programs ended by SIGQUIT or SIGABRT leave no core file in the test's directory.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    setenv("TERM", "xterm", 1);  // as a terminal emulator tells the programs it starts
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    // Only standard output is redirected; input and errors stay on the pseudo-terminal.
    if (!options.stdoutPath.empty()) {
      const int out = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
      close(out);
    }
    // Neither helper returns, so asJob wins when inBackground is set as well. With either, pid_ is
    // the process playing the shell, and the job is its child.
    if (options.asJob) runAsJob(child, options.stopMessage);
    if (options.inBackground) runInBackground(child);
    child();
    _exit(127);
  }
}

void PtySession::sendKeys(std::string_view keys) {
  // write() may take just part of the keys; the rest is sent in the next round.
  while (!keys.empty()) {
    const ssize_t written = write(master_, keys.data(), keys.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error("cannot type on the pseudo-terminal");
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::sendSignal(int signalNumber) { kill(pid_, signalNumber); }

// With outputClosed_ set, pump() returns false at once: waitFor() judges the screen as it stands
// and waitForExit() goes straight to reaping. The -1 keeps the destructor from closing the
// descriptor twice.
void PtySession::hangUp() {
  close(master_);
  master_ = -1;
  outputClosed_ = true;
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("cannot resize");
  screen_.resize(rows, columns);
}

// Goes to screen_ alone, so neither received_ nor the child notices. Attributes are reset first
// because a terminal may fill erased cells with the current background.
void PtySession::forgetScreen() { screen_.feed("\x1b[0m\x1b[2J"); }

void PtySession::sendDueAnswers() {
  const auto now = Clock::now();
  // The delay is the same for each answer, so the queue is in order of due time and the first one
  // not yet due ends the loop.
  while (!answers_.empty() && answers_.front().first <= now) {
    sendKeys(answers_.front().second);
    answers_.erase(answers_.begin());
  }
}

// Handles at most one piece of output. False means the output has ended; a time-out or an
// interrupted call returns true, so callers must watch their own deadline.
bool PtySession::pump(std::chrono::milliseconds timeout) {
  if (outputClosed_) return false;
  sendDueAnswers();
  if (!answers_.empty()) {
    const auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(
        answers_.front().first - Clock::now());
    // Wakes up for the next answer: with 20 ms allowed and an answer due in 5 ms, it waits no
    // longer than 5.
    timeout = std::clamp(untilDue, std::chrono::milliseconds(0), timeout);
  }
  pollfd output{master_, POLLIN, 0};
  const int ready = poll(&output, 1, static_cast<int>(timeout.count()));
  if (ready < 0 && errno == EINTR) return true;
  if (ready <= 0) return true;
  char buffer[65536];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) {  // EIO: every slave side is closed, the child is gone
    outputClosed_ = true;
    return false;
  }
  received_.append(buffer, static_cast<std::size_t>(got));
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  // Taken from the screen in either case, and dropped when answerQueries_ is false.
  std::string answers = screen_.takeAnswers();
  if (answerQueries_ && !answers.empty()) {
    answers_.emplace_back(Clock::now() + answerDelay_, std::move(answers));
    // With a delay of zero the answer leaves now instead of at the next pump().
    sendDueAnswers();
  }
  return true;
}

bool PtySession::waitFor(const std::function<bool(const VirtualTerminal&)>& done,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The condition is tested before any reading, so one that already holds succeeds even with a
  // time-out of zero.
  while (!done(screen_)) {
    if (Clock::now() >= deadline || !pump(std::min(leftUntil(deadline), 20ms)))
      return done(screen_);
  }
  return true;
}

// Reads on while waiting, since a child blocked on a full terminal buffer could not exit. Reading
// and reaping share one deadline. Call it once per session, as the child is gone afterwards.
ExitStatus PtySession::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline && pump(std::min(leftUntil(deadline), 20ms))) {
  }
  const ExitStatus status = reap(pid_, deadline);
  ended_ = true;
  return status;
}

bool PtySession::echoOn() const { return (modes().c_lflag & ECHO) != 0; }

// Asked through the master side, so it works after the child has ended but throws after hangUp().
termios PtySession::modes() const {
  termios modes{};
  if (tcgetattr(master_, &modes) != 0) throw std::runtime_error("cannot read the terminal's modes");
  return modes;
}

}  // namespace decolor::testing
