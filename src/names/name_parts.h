#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace decolor {

/// The parts of a host name between "\" or "/" separators, empty ones left out.
std::vector<std::string> splitNameParts(const std::string& hostName);

/// Whether a directory entry is "." or "..", which name the directory itself and its parent, no
/// file of it. Compared as a view, which tells most names apart by their size alone: every entry
/// of a listing comes here.
bool isDotEntry(std::string_view name);

/// Drops the dot of an empty extension, as DOS does ("README." is README). Only one goes, so that
/// no part becomes another kind of part: "@." is "@", but "@.." is not "@" and, like "Z..", names
/// nothing (false). "." and ".." stay what they are.
bool dropEmptyExtension(std::string& part);

}  // namespace decolor
