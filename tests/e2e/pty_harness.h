#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  std::string directory;                 ///< working directory; empty: the test's own
  std::vector<std::string> environment;  ///< "NAME=value" entries; empty: the test's own
  std::string stdoutPath;                ///< when given, standard output goes to this file
  std::string shownBefore;    ///< on the screen before the child starts, as a shell left it
  bool answerQueries = true;  ///< pass the terminal's answers (cursor reports) back
  /// Start it as a job of a job-control shell, in its own foreground process group: Ctrl+Z then
  /// stops it, and a line typed while it is stopped resumes it in the foreground (like "fg").
  bool asJob = false;
};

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
  /// Shows the child's output until `done` holds for the screen; false after the time-out.
  bool waitFor(const std::function<bool(const VirtualTerminal&)>& done,
               std::chrono::milliseconds timeout = 10s);
  /// Shows the child's output until it ends; kills it after the time-out.
  ExitStatus waitForExit(std::chrono::milliseconds timeout = 10s);

  const VirtualTerminal& screen() const { return screen_; }
  /// All bytes the child has written to the terminal so far.
  std::size_t bytesReceived() const { return bytesReceived_; }
  /// True when the pseudo-terminal echoes typed keys (its modes as the child left them).
  bool echoOn() const;

 private:
  void start(const std::function<void()>& child, const PtyOptions& options);
  bool pump(std::chrono::milliseconds timeout);

  VirtualTerminal screen_;
  bool answerQueries_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool outputClosed_ = false;
  std::size_t bytesReceived_ = 0;
};

}  // namespace decolor::testing
