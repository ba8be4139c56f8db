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

// The invariant of the kept names: `entries` are the directory's entries while it shows `state`.
// They are listed when the directory is first looked at, or again when its state has moved on;
// a file this run creates is added with the state read just after it (noteCreatedEntry), so a
// run making thousands of copies lists the directory once. Anything else that reads the names
// first compares the state, one stat.
struct FoldedNames {
  DirectoryState state;
  std::unordered_map<std::string, std::string> entries;  ///< folded name -> name on disk

  void add(const std::string& name) {
    const auto [entry, added] = entries.try_emplace(foldHostName(name), name);
    if (!added && name < entry->second) entry->second = name;
  }
};

bool stateOf(const std::string& directory, DirectoryState& state) {
  struct stat status {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return false;
  state = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
  return true;
}

// Never destroyed: freeing thousands of names one by one as the process ends only costs time.
std::unordered_map<std::string, FoldedNames>& keptDirectories() {
  static auto* const directories = new std::unordered_map<std::string, FoldedNames>;
  return *directories;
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
  const auto found = names.entries.find(foldHostName(part));
  return found == names.entries.end() ? std::string() : found->second;
}

std::string findFoldedPath(const std::string& path) {
  const PathParts parts = partsOf(path);
  const std::string folded = findFoldedEntry(parts.directory, parts.entry);
  if (folded.empty()) return {};
  if (parts.directory.empty()) return folded;
  return parts.directory + (parts.directory.back() == '/' ? "" : "/") + folded;
}

bool isKnownMissing(const std::string& path) {
  const auto [directory, entry] = partsOf(path);
  const auto kept = keptDirectories().find(directory);
  if (kept == keptDirectories().end()) return false;
  DirectoryState state;
  if (!stateOf(directory, state) || !(kept->second.state == state)) return false;
  return !kept->second.entries.contains(foldHostName(entry));
}

void noteCreatedEntry(const std::string& path) {
  const auto [directory, entry] = partsOf(path);
  const auto kept = keptDirectories().find(directory);
  if (kept == keptDirectories().end()) return;
  DirectoryState state;
  if (!stateOf(directory, state)) {
    keptDirectories().erase(kept);
    return;
  }
  kept->second.state = state;
  kept->second.add(entry);
}

}  // namespace decolor
