#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "names/dos_name.h"
#include "names/folded_directory-posix.h"
#include "names/upper_case.h"

namespace decolor {

/// The host path a DOS file name stands for: a-z in capitals, "\" or "/" between directories, and
/// each part matched first exactly, then without regard to case; a part that matches nothing
/// keeps its capitals, which is the name a created file gets. A part's one trailing dot is an
/// empty extension and is dropped ("README." is README); a part ending in two dots or more other
/// than "." and ".." names nothing: 53 as the file, 76 as a directory. Raises 64 for an
/// empty name or one holding NUL, and for Reach::Inside 76 for an absolute path or a ".." part,
/// before any file is looked at.
/// The listings of the directories looked in are kept in `kept`.
std::string resolveDosName(const Text& name, Reach reach, KeptListings& kept);

/// resolveDosName with the last part as typed (in capitals, its empty extension dropped), not
/// looked up: for a caller that opens it as it is, and looks for it in other letters
/// (findFoldedPath) only when that names nothing, so a name given as it is on disk costs no
/// look-up of its own.
std::string resolveDosDirectories(const Text& name, Reach reach, KeptListings& kept);
/// resolveDosDirectories for a name cased already, as a copy's name is: not cased again.
std::string resolveDosDirectories(CasedName name, Reach reach, KeptListings& kept);

/// Whether the directory that holds the last part of `hostPath` exists: a missing file and a
/// missing directory both come back from the host as ENOENT, and DOS tells them apart.
bool parentDirectoryExists(std::string_view hostPath);

}  // namespace decolor
