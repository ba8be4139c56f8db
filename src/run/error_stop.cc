/*
 * Shows a failed run's number and location on the console, then ends the process with that number
 * as exit status.
 */
#include "run/error_stop.h"

#include <cstdio>

#include "run/end_program.h"

namespace decolor {

Text errorReportText(const RunError& error) {
  return "Error" + Console::numberForm(static_cast<int>(error.errorNumber)) +
         " at pgm-ctr:" + Console::numberForm(static_cast<int>(error.location));
}

void reportRunError(Console& console, const RunError& error) {
  console.setColours(7, 0, Location::Unknown);
  console.endLine();
  console.writeUnchecked(errorReportText(error));
}

void stopOnError(const RunError& error, Console& console, Terminal* terminal) {
  // Goes into the model before endProgram, whose call of finish() can then still draw it.
  reportRunError(console, error);
  if (terminal == nullptr) std::fprintf(stderr, "%s\n", errorReportText(error).c_str());
  endProgram(terminal, RunEnd::Normal, static_cast<int>(error.errorNumber));
}

}  // namespace decolor
