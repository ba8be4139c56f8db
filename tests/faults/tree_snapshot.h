#pragma once

#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace decolor::testing {

/// One entry of a directory tree as a run found or left it.
struct TreeEntry {
  mode_t type = 0;      ///< S_IFREG, S_IFDIR, S_IFLNK, ...
  std::string content;  ///< a file's bytes, or where a link points
  timespec modified{};  ///< a file's modification time
};

/// Every entry under `root` by its path relative to it, read without following a link: a link is
/// recorded as itself, and what lies behind it is seen only at its own place in the tree.
using TreeSnapshot = std::map<std::string, TreeEntry>;
TreeSnapshot snapshotTree(const std::string& root);

/// The paths whose entry differs between `before` and `after` (changed, added or removed), leaving
/// out those for which `mayChange` holds.
std::vector<std::string> changesOutside(const TreeSnapshot& before, const TreeSnapshot& after,
                                        const std::function<bool(const std::string&)>& mayChange);

}  // namespace decolor::testing
