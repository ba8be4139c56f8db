#pragma once

#include <vector>

#include "base/text.h"

namespace decolor {

/// Writes CP437 lines to standard output in the host's text form (UTF-8 on Linux, the console's
/// code page on Windows), for a run asked for text rather than a screen: the version, or the help
/// without a terminal. A failed write raises a RunError.
void writeOutputLines(const std::vector<Text>& lines);

}  // namespace decolor
