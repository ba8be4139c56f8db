#pragma once

#include <vector>

#include "base/location.h"
#include "base/text.h"

namespace decolor {

/// Writes CP437 lines to standard output in the host's text form (UTF-8 on Linux, the console's
/// code page on Windows), for a run asked for text rather than a screen: the version, or the help
/// without a terminal. A failed write raises a RunError at `at`.
void writeOutputLines(const std::vector<Text>& lines, Location at);

}  // namespace decolor
