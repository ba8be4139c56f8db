#include "platform/folded_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <unordered_map>

#include "platform/dos_name.h"

namespace decolor {
namespace {

// What identifies one state of a directory: an entry made or removed changes its times (and on
// some file systems its size). Two changes within one timestamp tick look alike; a name another
// process adds or removes in that moment is seen at the directory's next change. Missing it can
// only make a look-up fail or a copy be created under its own name, never empty another file.
struct DirectoryState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  friend bool operator==(const DirectoryState& a, const DirectoryState& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
  }
};

struct FoldedNames {
  DirectoryState state;
  std::unordered_map<std::string, std::string> entries;  ///< folded name -> name on disk

  void add(const std::string& name) {
    const auto [entry, added] = entries.try_emplace(upperCaseName(name), name);
    if (!added && name < entry->second) entry->second = name;
  }
};

bool stateOf(const std::string& directory, DirectoryState& state) {
  struct stat status {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return false;
  state = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
  return true;
}

std::unordered_map<std::string, FoldedNames>& keptDirectories() {
  static std::unordered_map<std::string, FoldedNames> directories;
  return directories;
}

// A directory that cannot be listed has no entries here: opening the name then reports why.
FoldedNames listDirectory(const std::string& directory, const DirectoryState& state) {
  FoldedNames names{state, {}};
  // Closed however the listing ends: memory can run out while the names are kept.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      ::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.add(name);
  }
  return names;
}

struct PathParts {
  std::string directory;  ///< "" for the working directory
  std::string entry;
};

PathParts partsOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

std::string findFoldedEntry(const std::string& directory, const std::string& part) {
  DirectoryState state;
  if (!stateOf(directory, state)) return {};
  FoldedNames& names = keptDirectories()[directory];
  if (!(names.state == state)) names = listDirectory(directory, state);
  const auto found = names.entries.find(upperCaseName(part));
  return found == names.entries.end() ? std::string() : found->second;
}

std::string findFoldedPath(const std::string& path) {
  const PathParts parts = partsOf(path);
  const std::string folded = findFoldedEntry(parts.directory, parts.entry);
  if (folded.empty()) return {};
  if (parts.directory.empty()) return folded;
  return parts.directory + (parts.directory.back() == '/' ? "" : "/") + folded;
}

void noteCreatedEntry(const std::string& path) {
  const auto [directory, entry] = partsOf(path);
  const auto kept = keptDirectories().find(directory);
  if (kept == keptDirectories().end()) return;
  // Only this run's own change is taken on; a change by another process at the same moment
  // is seen when the directory changes next.
  DirectoryState state;
  if (!stateOf(directory, state)) {
    keptDirectories().erase(kept);
    return;
  }
  kept->second.state = state;
  kept->second.add(entry);
}

}  // namespace decolor
