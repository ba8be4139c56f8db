#pragma once

#include "base/error_number.h"
#include "base/run_error.h"
#include "base/text.h"
#include "platform/diagnostic.h"
#include "screen/console.h"
#include "terminal/terminal.h"

namespace decolor {

/// How a run ended, which decides how the process exits.
class RunEnd {
 public:
  /// The work is done, help and an empty list included: exit status 0.
  static RunEnd normal() { return RunEnd(Kind::Normal, ErrorNumber{}); }
  /// A failure was reported: its number is the exit status.
  static RunEnd errorStop(ErrorNumber number) { return RunEnd(Kind::ErrorStop, number); }
  /// Ctrl+C or a stop signal: the process ends by that signal, as shells expect.
  static RunEnd userBreak() { return RunEnd(Kind::Break, ErrorNumber{}); }

  /// Ends the process the way this end says: the last step of endProgram.
  [[noreturn]] void exitProcess() const;

 private:
  enum class Kind { Normal, ErrorStop, Break };
  RunEnd(Kind kind, ErrorNumber number) : kind_(kind), number_(number) {}

  Kind kind_;
  ErrorNumber number_;
};

/// The end-of-program sequence of every run: open files were closed as the run unwound; the
/// screen stays as it is, the terminal (nullptr: none) shows the cursor after the last output
/// and gets the user's modes back; then the process exits as `end` says.
/// What the command interpreter said meanwhile, held in `held`, comes out on standard error.
[[noreturn]] void endProgram(Terminal* terminal, RunEnd end, HeldDiagnostics& held);

/// The top of a failed run: the report on the screen; with no terminal to show it (none, or the
/// run is in the background), the report and a line naming the file and the cause on standard
/// error, so a script sees why; then the end of the program with the error number.
[[noreturn]] void stopOnError(const RunError& error, Console& console, Terminal* terminal,
                              HeldDiagnostics& held);

/// The one-row report of a failed run, as it stands on screen: "Error", the number, " at
/// pgm-ctr:", the location, each number in the console's number form.
Text errorReportText(const RunError& error);

/// The line for standard error after the report: "decolor: ", the file's name and ": " when the
/// step had a file, the error's cause or else the meaning of the number, "; " and the error's
/// detail when it has one, and " (error N)".
Text errorMessageText(const RunError& error);

/// Writes the report in light grey on black from the start of the next row, even while a break
/// is pending: a failure is always shown.
void reportRunError(Console& console, const RunError& error);

}  // namespace decolor
