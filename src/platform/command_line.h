#pragma once

#include "base/location.h"
#include "base/text.h"

namespace decolor {

/// Lets the command interpreter use the terminal while it runs: the screen shown so far, the
/// cursor at the console's position and visible, the terminal's own modes back.
class TerminalHandover {
 public:
  virtual ~TerminalHandover() = default;
  /// Refreshes the screen, shows the cursor at the console's position, restores the user's modes.
  virtual void handOver() = 0;
  /// Hides the cursor again and takes back the program's terminal modes.
  virtual void takeBack() = 0;
};

/// Runs "/C" and `commandLine` through the interpreter named by COMSPEC (or the bundled one)
/// and waits for it, with `terminal` handed over meanwhile (nullptr: the run has no terminal). A
/// failed start raises a RunError at `at`, and so does an interpreter that did not end with
/// status 0: an exit status that is an error number stands for that error, any other end for
/// 51; one ended by Ctrl+C (SIGINT) raises the user's break.
void runCommandLine(const Text& commandLine, TerminalHandover* terminal, Location at);

}  // namespace decolor
