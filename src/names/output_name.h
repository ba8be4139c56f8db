#pragma once

#include "base/text.h"

namespace decolor {

/// The name of a file's cleaned copy: "@" in front of the whole name, the part before the first
/// dot cut to 8 bytes with it (in a UTF-8 part before the character the cut would split), the dot
/// and what follows it kept whole.
Text makeOutputName(const Text& name);

}  // namespace decolor
