#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/location.h"
#include "base/text.h"

namespace decolor {

/// How far a file name may lead. A file that is only read may lie anywhere, through links, "."
/// and ".."; a file the run creates, empties or deletes, and a scratch file it reads, lies inside
/// the working directory, reached without ".." and without following a symbolic link.
enum class Reach { Anywhere, Inside };

/// Whether the host takes a name's bytes as UTF-8, as they are, rather than as CP437: a name typed
/// or listed in UTF-8 that has no CP437 form keeps its bytes, and must not be cut or cased as
/// CP437 bytes.
bool isUtf8Name(const Text& name);

/// The host bytes of a CP437 name or command line: as they are when they already form UTF-8,
/// else each byte from 80h up in its UTF-8 form, so names typed on either side meet.
std::string hostNameBytes(const Text& name);

/// A name with the capitals DOS gives a typed name: a-z and the table's accented letters for a
/// CP437 name, only a-z for a UTF-8 name, whose bytes the table would turn into other characters.
Text upperCaseName(Text name);

/// A host name with the letters DOS matches without regard to case (a-z and the accented
/// lower-case letters that DOS upper-cases) put in capitals, for comparing names.
std::string foldHostName(std::string_view hostName);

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
/// than "." and ".." names nothing: 53 as the file, 76 as a directory. Raises 64 at `at` for an
/// empty name or one holding NUL, and for Reach::Inside 76 for an absolute path or a ".." part,
/// before any file is looked at.
std::string resolveDosName(const Text& name, Reach reach, Location at);

/// resolveDosName with the last part as typed (in capitals, its empty extension dropped), not
/// looked up: for a caller that opens it as it is, and looks for it in other letters
/// (findFoldedPath) only when that names nothing, so a name given as it is on disk costs no
/// look-up of its own.
std::string resolveDosDirectories(const Text& name, Reach reach, Location at);

}  // namespace decolor
