/*
 * Gives the terminal back first, because std::exit destroys no local objects that could do it
 * later.
 */
#include "run/end_program.h"

#include <cstdlib>

#include "platform/break_key.h"

namespace decolor {

void endProgram(Terminal* terminal, RunEnd end, int exitStatus) {
  if (terminal != nullptr) terminal->finish();
  if (end == RunEnd::UserBreak) endByBreakSignal();
  std::exit(exitStatus);
}

}  // namespace decolor
