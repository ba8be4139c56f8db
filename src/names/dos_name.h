#pragma once

#include <string>

#include "base/text.h"

namespace decolor {

/// How far a file name may lead. A file that is only read may lie anywhere, through links, "."
/// and ".."; a file the run creates, empties or deletes, and a scratch file it reads, lies inside
/// the working directory, reached without ".." and without following a symbolic link.
enum class Reach { Anywhere, Inside };

/// The bytes the host's file system knows a name by: on POSIX the name's own bytes; on Windows,
/// whose names are Unicode, UTF-8: the bytes as they are when they form UTF-8, else each byte
/// read once as CP437.
std::string hostNameBytes(const Text& name);

/// The host path a DOS file name stands for: a-z in capitals, "\" or "/" between directories, and
/// each part matched first exactly, then without regard to case; a part that matches nothing
/// keeps its capitals, which is the name a created file gets. A part's one trailing dot is an
/// empty extension and is dropped ("README." is README); a part ending in two dots or more other
/// than "." and ".." names nothing: 53 as the file, 76 as a directory. Raises 64 for an
/// empty name or one holding NUL, and for Reach::Inside 76 for an absolute path or a ".." part,
/// before any file is looked at.
std::string resolveDosName(const Text& name, Reach reach);

}  // namespace decolor
