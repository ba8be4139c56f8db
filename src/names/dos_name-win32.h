#pragma once

#include <string>

#include "base/text.h"
#include "names/dos_name.h"

namespace decolor {

/// The host path a DOS file name stands for: a-z in capitals, "\" or "/" between directories, and
/// each part matched first exactly, then without regard to case; a part that matches nothing
/// keeps its capitals, which is the name a created file gets. A part's one trailing dot is an
/// empty extension and is dropped ("README." is README); a part ending in two dots or more other
/// than "." and ".." names nothing: 53 as the file, 76 as a directory. Raises 64 for an
/// empty name or one holding NUL, and for Reach::Inside 76 for an absolute path or a ".." part,
/// before any file is looked at.
/// NTFS and FAT match names without regard to case themselves, so nothing is looked up or kept.
std::string resolveDosName(const Text& name, Reach reach);

}  // namespace decolor
