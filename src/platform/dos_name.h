#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace decolor {

/// How far a file name may lead. A file that is only read may lie anywhere, through links, "."
/// and ".."; a file the run creates, empties or deletes, and a scratch file it reads, lies inside
/// the working directory, reached without ".." and without following a symbolic link.
enum class Reach { Anywhere, Inside };

/// Whether a name's bytes form UTF-8, told from the bytes alone: a UTF-8 name is cased and cut
/// by its characters, any other as CP437 bytes.
bool isUtf8Name(const Text& name);

/// The bytes the host's file system knows a name by: on POSIX the name's own bytes; on Windows,
/// whose names are Unicode, UTF-8: the bytes as they are when they form UTF-8, else each byte
/// read once as CP437.
std::string hostNameBytes(const Text& name);

/// A name with the capitals DOS gives it, each part between "\" or "/" in its own encoding: a-z,
/// and the seven accented letters of the capitals table (ä ö ü é ñ å ç) as CP437 bytes in a part
/// that is no UTF-8, as their UTF-8 forms in a UTF-8 part; every other byte stays. The argument
/// takes these capitals, and names are compared without regard to case in this form.
std::string upperCaseName(std::string_view name);

/// The CP437 text the screen shows for a name: a UTF-8 name whose every character has a CP437
/// form as those CP437 bytes, any other name byte for byte.
Text screenName(const Text& name);

/// The parts of a host name between "\" or "/" separators, empty ones left out.
std::vector<std::string> splitNameParts(const std::string& hostName);

/// Drops the dot of an empty extension, as DOS does ("README." is README). Only one goes, so that
/// no part becomes another kind of part: "@." is "@", but "@.." is not "@" and, like "Z..", names
/// nothing (false). "." and ".." stay what they are.
bool dropEmptyExtension(std::string& part);

/// The host path a DOS file name stands for: a-z in capitals, "\" or "/" between directories, and
/// each part matched first exactly, then without regard to case; a part that matches nothing
/// keeps its capitals, which is the name a created file gets. A part's one trailing dot is an
/// empty extension and is dropped ("README." is README); a part ending in two dots or more other
/// than "." and ".." names nothing: 53 as the file, 76 as a directory. Raises 64 for an
/// empty name or one holding NUL, and for Reach::Inside 76 for an absolute path or a ".." part,
/// before any file is looked at.
std::string resolveDosName(const Text& name, Reach reach);

/// resolveDosName with the last part as typed (in capitals, its empty extension dropped), not
/// looked up: for a caller that opens it as it is, and looks for it in other letters
/// (findFoldedPath) only when that names nothing, so a name given as it is on disk costs no
/// look-up of its own.
std::string resolveDosDirectories(const Text& name, Reach reach);

}  // namespace decolor
