#pragma once

#include "platform/terminal.h"
#include "base/run_error.h"
#include "base/text.h"
#include "screen/console.h"

namespace decolor {

/// The one-row report of a failed run, as it stands on screen: "Error", the number, " at
/// pgm-ctr:", the location, each number in the console's number form.
Text errorReportText(const RunError& error);

/// Writes the report in light grey on black from the start of the next row, even while a break
/// is pending: a failure is always shown.
void reportRunError(Console& console, const RunError& error);

/// The top of a failed run: the report (also on standard error when no terminal shows it, so a
/// script sees why), then the end of the program with the error number as exit status.
[[noreturn]] void stopOnError(const RunError& error, Console& console, Terminal* terminal);

}  // namespace decolor
