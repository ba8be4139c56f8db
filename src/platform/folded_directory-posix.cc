#include "platform/folded_directory-posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/name_form.h"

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

// Looked up by a view of the name, so a look-up makes no string of its own.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

// The kept names of one directory: its entries as listed, and the files this run has created
// there since (noteCreatedEntry), so that a run making thousands of copies lists it once.
// - A name to read is looked for in names that are current: the directory's `state` is compared
//   first, and a directory changed by anyone else is listed again.
// - After the run's own creations the state is unknown (`state` empty), to save a stat for every
//   copy; the next look-up takes the state it finds as the one they made, and a name it then
//   misses is looked for in a fresh listing, as another process may have added it meanwhile.
// - A new file is checked against the kept names alone, without a stat (isKnownMissing): a twin
//   in other letters that another process makes after the listing is not seen, and the file is
//   created under its own name beside it, exclusively, so nothing else is emptied or followed.
struct FoldedNames {
  std::optional<DirectoryState> state;
  NameMap<std::string> entries;  ///< folded name -> name on disk

  void add(std::string_view name) { add(upperCaseName(name), name); }

  void add(std::string folded, std::string_view name) {
    const auto [entry, added] = entries.try_emplace(std::move(folded), name);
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
NameMap<FoldedNames>& keptDirectories() {
  static auto* const directories = new NameMap<FoldedNames>;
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
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.add(name);
  }
  return names;
}

// The file isKnownMissing last found missing, so that noteCreatedEntry notes it without folding
// it or finding its directory again: the two come in a pair for every copy a run makes (some
// 600 instructions a copy as measured, most of them the fold). It stays true, as a name's folded
// form never changes and kept names are never dropped, only listed again in place.
struct KnownMissing {
  std::string path;
  std::string folded;
  FoldedNames* names = nullptr;
};

KnownMissing& lastKnownMissing() {
  static KnownMissing last;
  return last;
}

// Views into the path, which outlives them.
struct PathParts {
  std::string_view directory;  ///< "" for the working directory
  std::string_view entry;
};

PathParts partsOf(std::string_view path) {
  // Most paths name a file of the working directory, which a forward search tells fastest.
  if (path.find('/') == std::string_view::npos) return {"", path};
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {"", path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

}  // namespace

std::string findFoldedEntry(const std::string& directory, std::string_view part) {
  DirectoryState state;
  if (!stateOf(directory, state)) return {};
  const std::string folded = upperCaseName(part);
  const auto [kept, added] = keptDirectories().try_emplace(directory);
  FoldedNames& names = kept->second;
  const bool changedByOthers = names.state && *names.state != state;
  const bool missedAfterOwnChanges = !added && !names.state && !names.entries.contains(folded);
  if (added || changedByOthers || missedAfterOwnChanges) names = listDirectory(directory, state);
  names.state = state;
  const auto found = names.entries.find(folded);
  return found == names.entries.end() ? std::string() : found->second;
}

std::string findFoldedPath(const std::string& path) {
  const PathParts parts = partsOf(path);
  const std::string directory(parts.directory);
  const std::string folded = findFoldedEntry(directory, parts.entry);
  if (folded.empty()) return {};
  if (directory.empty()) return folded;
  return directory + (directory.back() == '/' ? "" : "/") + folded;
}

bool isKnownMissing(const std::string& path) {
  const auto [directory, entry] = partsOf(path);
  const auto kept = keptDirectories().find(directory);
  if (kept == keptDirectories().end()) return false;
  std::string folded = upperCaseName(entry);
  if (kept->second.entries.contains(folded)) return false;
  KnownMissing& last = lastKnownMissing();
  // Only the path's copy can fail, and it then leaves `last` as it was.
  last.path = path;
  last.folded = std::move(folded);
  last.names = &kept->second;
  return true;
}

std::vector<std::string> readAndKeepEntries(
    const std::string& directory, const std::function<std::vector<std::string>()>& readNames) {
  // The state before the read, so that a change made while it reads is seen at the next look-up.
  DirectoryState state;
  const bool stated = stateOf(directory, state);
  std::vector<std::string> names = readNames();
  if (!stated) return names;
  FoldedNames kept{state, {}};
  for (const std::string_view name : names) {
    if (name != "." && name != "..") kept.add(name);
  }
  keptDirectories()[directory] = std::move(kept);
  return names;
}

void noteCreatedEntry(const std::string& path) {
  const auto [directory, entry] = partsOf(path);
  const KnownMissing& last = lastKnownMissing();
  FoldedNames* names = last.names;
  if (names != nullptr && last.path == path) {
    names->add(last.folded, entry);
  } else {
    const auto kept = keptDirectories().find(directory);
    if (kept == keptDirectories().end()) return;
    names = &kept->second;
    names->add(entry);
  }
  names->state.reset();
}

}  // namespace decolor
