#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "names/dos_name.h"

namespace decolor {

/// resolveDosName with the last part as typed (in capitals, its empty extension dropped), not
/// looked up: for a caller that opens it as it is, and looks for it in other letters
/// (findFoldedPath) only when that names nothing, so a name given as it is on disk costs no
/// look-up of its own.
std::string resolveDosDirectories(const Text& name, Reach reach);

/// Whether the directory that holds the last part of `hostPath` exists: a missing file and a
/// missing directory both come back from the host as ENOENT, and DOS tells them apart.
bool parentDirectoryExists(std::string_view hostPath);

}  // namespace decolor
