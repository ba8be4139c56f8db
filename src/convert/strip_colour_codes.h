#pragma once

#include <string_view>

#include "base/text.h"

namespace decolor {

/// The line with every Wildcat colour-code span removed: the "@" bytes pair up from the left as
/// opening and closing markers, and each pair goes together with what lies between; an "@"
/// left without a partner takes the rest of the line with it.
/// `kept` is replaced, in its own storage, so that a conversion makes no string per line.
void stripColourCodes(std::string_view line, Text& kept);

}  // namespace decolor
