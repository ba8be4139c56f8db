#pragma once

#include <string>
#include <vector>

namespace decolor::command {

/// The DIR listing of the current directory in the DOS layout that directory mode reads by
/// columns: one line per 8.3 file or sub-directory, sorted by name, between header and summary
/// lines that begin with a blank; the header names the directory `shownName`. Lines come
/// without line ends. A failure to read the directory raises a NumberedFailure.
std::vector<std::string> dirListing(const std::string& shownName);

}  // namespace decolor::command
