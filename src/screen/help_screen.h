#pragma once

#include "screen/console.h"

namespace decolor {

/// Writes the usage text over the 24 rows of the scrolling area, for a run without an argument.
void showHelp(Console& console);

}  // namespace decolor
