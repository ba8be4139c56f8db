/*
 * Walks a tree into entries keyed by their path below the root, then compares two such snapshots
 * and returns, in sorted order, the paths added, removed or altered that the caller's predicate
 * does not admit. A failed opendir, lstat or readlink aborts the process, so that it cannot pass
 * for a missing entry.
 */
#include "tree_snapshot.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "scratch_directory.h"

namespace decolor::testing {
namespace {

void addDirectory(const std::string& root, const std::string& relative, TreeSnapshot& tree) {
  DIR* listing = ::opendir((root + "/" + relative).c_str());
  if (listing == nullptr) std::abort();
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = relative.empty() ? name : relative + "/" + name;
    const std::string full = root + "/" + path;
    struct stat status {};
    // lstat records a link itself, so a link to a parent directory cannot make the recursion
    // endless.
    if (::lstat(full.c_str(), &status) != 0) std::abort();
    TreeEntry& recorded = tree[path];
    recorded.type = status.st_mode & S_IFMT;
    if (S_ISREG(status.st_mode)) {
      recorded.content = readFile(full);
      recorded.modified = status.st_mtim;
    } else if (S_ISLNK(status.st_mode)) {
      char target[4096];
      const ssize_t size = ::readlink(full.c_str(), target, sizeof target);
      if (size < 0) std::abort();
      // readlink writes no terminating null, so the length must come from its result.
      recorded.content.assign(target, static_cast<std::size_t>(size));
    } else if (S_ISDIR(status.st_mode)) {
      addDirectory(root, path, tree);
    }
  }
  ::closedir(listing);
}

// Rewriting a file with the same bytes still counts, by its time. Times are recorded for regular
// files only, so a directory is not reported merely because an entry was added in it.
bool sameEntry(const TreeEntry& a, const TreeEntry& b) {
  return a.type == b.type && a.content == b.content && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec;
}

}  // namespace

TreeSnapshot snapshotTree(const std::string& root) {
  TreeSnapshot tree;
  addDirectory(root, "", tree);
  return tree;
}

std::vector<std::string> changesOutside(const TreeSnapshot& before, const TreeSnapshot& after,
                                        const std::function<bool(const std::string&)>& mayChange) {
  std::set<std::string> paths;
  for (const auto& [path, entry] : before) paths.insert(path);
  for (const auto& [path, entry] : after) paths.insert(path);
  std::vector<std::string> changed;
  for (const std::string& path : paths) {
    if (mayChange(path)) continue;
    const auto was = before.find(path);
    const auto is = after.find(path);
    // The end checks come first: a path in one snapshot only has no second entry to compare.
    if (was == before.end() || is == after.end() || !sameEntry(was->second, is->second)) {
      changed.push_back(path);
    }
  }
  return changed;
}

}  // namespace decolor::testing
