#pragma once

#include <string>
#include <vector>

namespace decolor {

/// The parts of a host name between "\" or "/" separators, empty ones left out.
std::vector<std::string> splitNameParts(const std::string& hostName);

/// Drops the dot of an empty extension, as DOS does ("README." is README). Only one goes, so that
/// no part becomes another kind of part: "@." is "@", but "@.." is not "@" and, like "Z..", names
/// nothing (false). "." and ".." stay what they are.
bool dropEmptyExtension(std::string& part);

}  // namespace decolor
