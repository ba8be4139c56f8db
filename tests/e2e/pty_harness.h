#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "virtual_terminal.h"

namespace decolor::testing {

using namespace std::chrono_literals;

/// How a child process ended.
struct ExitStatus {
  bool timedOut = false;  ///< still running at the time-out, then killed
  bool exited = false;    ///< ended by exit()
  int code = -1;          ///< exit code when it exited
  int signal = 0;         ///< the signal that ended it, 0 when it exited
};

/// What a child under a pseudo-terminal starts with.
struct PtyOptions {
  int rows = 25;
  int columns = 80;
  std::string directory;  ///< working directory; empty: the test's own
  /// "NAME=value" entries; empty: the test's own, with TERM=xterm as a terminal emulator sets it.
  std::vector<std::string> environment;
  std::string stdoutPath;     ///< when given, standard output goes to this file
  std::string shownBefore;    ///< on the screen before the child starts, as a shell left it
  bool answerQueries = true;  ///< pass the terminal's answers (cursor reports) back
  /// How long the terminal takes to answer, as over a slow link.
  std::chrono::milliseconds answerDelay{0};
  /// Start it as a job of a job-control shell, in its own foreground process group: Ctrl+Z then
  /// stops it; a line typed while it is stopped or in the background resumes it in the
  /// foreground (like "fg"), except "bg", which resumes it in the background.
  bool asJob = false;
  /// What that shell writes when the job stops, as a shell tells "[1]+  Stopped".
  std::string stopMessage;
  /// Start it in a process group of its own that is not the terminal's foreground group, as a
  /// shell starts "command &".
  bool inBackground = false;
  /// "stty tostop": a background process that writes to the terminal is stopped.
  bool stopBackgroundOutput = false;
};

/// In a child on the pseudo-terminal: waits until a typed line is in the terminal's input, as
/// keys typed ahead of a program; false after five seconds.
bool typedLineWaiting();
/// In a child on the pseudo-terminal: what the terminal's input holds, whole lines or not, as a
/// shell reading it after a program would find it: read until nothing comes for `quiet`.
std::string inputLeft(std::chrono::milliseconds quiet = 1000ms);

/// A program (or a function in a child process) running on a pseudo-terminal whose output is
/// shown on a VirtualTerminal, as a user at a terminal would run and watch it.
class PtySession {
 public:
  /// Starts `command` (argv, the program's path first).
  explicit PtySession(std::vector<std::string> command, PtyOptions options = {});
  /// Runs `body` in a child process; its result is the exit code.
  explicit PtySession(const std::function<int()>& body, PtyOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Types keys (Ctrl+C is "\x03").
  void sendKeys(std::string_view keys);
  /// Sends a signal to the child.
  void sendSignal(int signalNumber);
  /// Closes the terminal's side, as when a terminal window is closed.
  void hangUp();
  /// Gives the terminal a new size, as when its window is resized: the child's foreground process
  /// group gets SIGWINCH, and the screen takes the size too.
  void resize(int rows, int columns);
  /// Blanks the screen shown, as if the terminal had lost what it showed, so that a test sees
  /// what the child draws from now on.
  void forgetScreen();
  /// Shows the child's output until `done` holds for the screen; false after the time-out.
  bool waitFor(const std::function<bool(const VirtualTerminal&)>& done,
               std::chrono::milliseconds timeout = 10s);
  /// Shows the child's output until it ends; kills it after the time-out.
  ExitStatus waitForExit(std::chrono::milliseconds timeout = 10s);

  const VirtualTerminal& screen() const { return screen_; }
  /// All bytes the child has written to the terminal so far.
  std::size_t bytesReceived() const { return received_.size(); }
  const std::string& received() const { return received_; }
  /// True when the pseudo-terminal echoes typed keys (its modes as the child left them).
  bool echoOn() const;
  /// The pseudo-terminal's modes now, and as the child found them when it started.
  termios modes() const;
  const termios& startModes() const { return startModes_; }

 private:
  void start(const std::function<void()>& child, const PtyOptions& options);
  bool pump(std::chrono::milliseconds timeout);
  void sendDueAnswers();

  VirtualTerminal screen_;
  bool answerQueries_;
  std::chrono::milliseconds answerDelay_;
  // Answers of the terminal not sent yet, each with the time it is due.
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> answers_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool outputClosed_ = false;
  std::string received_;
  termios startModes_{};
};

}  // namespace decolor::testing
