#pragma once

#include <string>

#include "base/text.h"
#include "platform/dos_name.h"

namespace decolor {

/// resolveDosName with the last part as typed (in capitals, its empty extension dropped), not
/// looked up: for a caller that opens it as it is, and looks for it in other letters
/// (findFoldedPath) only when that names nothing, so a name given as it is on disk costs no
/// look-up of its own.
std::string resolveDosDirectories(const Text& name, Reach reach);

}  // namespace decolor
