#pragma once

#include <string_view>

#include "base/text.h"

namespace decolor {

/// Removes blanks and NULs from the end, then from the start, of a text: the padding that
/// command tails and fixed-column listing fields carry.
void trimBlanks(Text& text);

/// What trimBlanks leaves of a text, as a view into it: a field read in place needs no copy.
std::string_view withoutBlanks(std::string_view text);

}  // namespace decolor
