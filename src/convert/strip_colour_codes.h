#pragma once

#include "base/text.h"

namespace decolor {

/// The line with every Wildcat colour-code span removed: the "@" bytes pair up from the left as
/// opening and closing markers, and each pair goes together with what lies between; an "@"
/// left without a partner takes the rest of the line with it.
Text stripColourCodes(Text line);

}  // namespace decolor
