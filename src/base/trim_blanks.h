#pragma once

#include "base/text.h"

namespace decolor {

/// Removes blanks and NULs from the end, then from the start, of a text: the padding that
/// command tails and fixed-column listing fields carry.
void trimBlanks(Text& text);

}  // namespace decolor
