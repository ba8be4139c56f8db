#pragma once

#include <vector>

#include "base/text.h"

namespace decolor {

/// Writes CP437 lines to standard output in the host's text form (UTF-8 on Linux, the console's
/// code page on Windows), for a run asked for text rather than a screen: the version, or the help
/// without a terminal. A failed write raises a RunError.
void writeOutputLines(const std::vector<Text>& lines);

/// Whether standard output is a terminal (a console on Windows): help asked for by a switch goes
/// to a pipe or a file as text, as other tools' help does, and to a terminal as the help screen.
bool standardOutputIsTerminal();

/// Whether standard error is a terminal (a console on Windows), where a C1 control byte in a
/// name would act as one (0x9B begins a control sequence) instead of being shown.
bool standardErrorIsTerminal();

}  // namespace decolor
