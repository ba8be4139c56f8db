#include "names/folded_directory-posix.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "names/folded_names.h"
#include "names/name_parts.h"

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

}  // namespace

// The kept names of one directory: its entries as listed, and the files this run has created
// there since (EntryToCreate::noteCreated), so that a run making thousands of copies lists it
// once.
// - A name to read is looked for in names that are current: the directory's `state` is compared
//   first, and a directory changed by anyone else is listed again.
// - After the run's own creations the state is unknown (`state` empty), to save a stat for every
//   copy; the next look-up takes the state it finds as the one they made, and a name it then
//   misses is looked for in a fresh listing, as another process may have added it meanwhile.
// - A new file is checked against the kept names alone, without a stat
//   (EntryToCreate::isKnownMissing): a twin in other letters that another process makes after
//   the listing is not seen, and the file is created under its own name beside it, exclusively,
//   so nothing else is emptied or followed.
class KeptDirectory {
 public:
  std::optional<DirectoryState> state;
  FoldedNames names;

  /// Keeps an entry of the directory as listed; "." and ".." name no file of it.
  void keepListed(std::string_view name) {
    if (!isDotEntry(name)) names.add(name);
  }
};

namespace {

bool stateOf(const std::string& directory, DirectoryState& state) {
  struct stat status {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return false;
  state = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
  return true;
}

// Never destroyed: freeing thousands of names one by one as the process ends only costs time.
NameMap<KeptDirectory>& keptDirectories() {
  static auto* const directories = new NameMap<KeptDirectory>;
  return *directories;
}

// A directory that cannot be listed has no entries here: opening the name then reports why.
KeptDirectory listDirectory(const std::string& directory, const DirectoryState& state) {
  KeptDirectory kept{state, {}};
  // Closed however the listing ends: memory can run out while the names are kept.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      ::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
  if (!listing) return kept;
  while (const dirent* entry = ::readdir(listing.get())) {
    kept.keepListed(entry->d_name);
  }
  return kept;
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
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// The kept names of `directory`, or none.
KeptDirectory* keptDirectoryOf(std::string_view directory) {
  const auto found = keptDirectories().find(directory);
  return found == keptDirectories().end() ? nullptr : &found->second;
}

}  // namespace

std::string findFoldedEntry(const std::string& directory, std::string_view part) {
  DirectoryState state;
  if (!stateOf(directory, state)) return {};
  const FoldedKey key(part);
  const auto [found, added] = keptDirectories().try_emplace(directory);
  KeptDirectory& kept = found->second;
  const bool changedByOthers = kept.state && *kept.state != state;
  const bool missedAfterOwnChanges = !added && !kept.state && !kept.names.find(key);
  if (added || changedByOthers || missedAfterOwnChanges) kept = listDirectory(directory, state);
  kept.state = state;
  const std::optional<std::string_view> name = kept.names.find(key);
  return name ? std::string(*name) : std::string();
}

std::string findFoldedPath(const std::string& path) {
  const PathParts parts = partsOf(path);
  const std::string directory(parts.directory);
  const std::string folded = findFoldedEntry(directory, parts.entry);
  if (folded.empty()) return {};
  if (directory.empty()) return folded;
  return directory + (directory.back() == '/' ? "" : "/") + folded;
}

std::vector<std::string> readAndKeepEntries(
    const std::string& directory, const std::function<std::vector<std::string>()>& readNames) {
  // The state before the read, so that a change made while it reads is seen at the next look-up.
  DirectoryState state;
  const bool stated = stateOf(directory, state);
  std::vector<std::string> names = readNames();
  if (!stated) return names;
  KeptDirectory kept{state, {}};
  for (const std::string& name : names) kept.keepListed(name);
  keptDirectories()[directory] = std::move(kept);
  return names;
}

EntryToCreate::EntryToCreate(const std::string& path) {
  const PathParts parts = partsOf(path);
  directory_ = parts.directory;
  entry_ = parts.entry;
}

bool EntryToCreate::isKnownMissing() {
  kept_ = keptDirectoryOf(directory_);
  if (kept_ == nullptr) return false;
  if (!key_) key_.emplace(entry_);
  return !kept_->names.find(*key_);
}

void EntryToCreate::noteCreated() {
  // A look-up in other letters since may have listed the directory for the first time. Kept
  // directories are never dropped, only listed again in place, so one found stays.
  if (kept_ == nullptr) kept_ = keptDirectoryOf(directory_);
  if (kept_ == nullptr) return;
  if (!key_) key_.emplace(entry_);
  kept_->names.add(*key_, entry_);
  kept_->state.reset();
}

}  // namespace decolor
