#pragma once

#include "base/text.h"
#include "platform/diagnostic.h"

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
/// failed start raises a RunError, and so does an interpreter that did not end with
/// status 0: an exit status that is an error number stands for that error, any other end for
/// 51. The user's break is raised instead when the interpreter was ended by the terminal (Ctrl+C;
/// on POSIX also Ctrl+\ and a hang-up) or a signal that ends this program came meanwhile; on
/// POSIX that signal is first raised again for the program's own handling.
/// While a terminal is handed over, the interpreter's standard error is held in `held` for the
/// end of the run.
void runCommandLine(const Text& commandLine, TerminalHandover* terminal, HeldDiagnostics& held);

}  // namespace decolor
