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

}  // namespace decolor
