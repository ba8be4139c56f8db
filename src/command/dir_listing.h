#pragma once

#include <string>
#include <vector>

namespace decolor::command {

/// The DIR listing of a directory in the DOS layout that directory mode reads by columns:
/// one line per 8.3 file or sub-directory, sorted by name, between header and summary lines
/// that begin with a blank. Lines come without line ends.
std::vector<std::string> dirListing(const std::string& directory);

}  // namespace decolor::command
