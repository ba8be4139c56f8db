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

// How the kept names stay current:
// - Two changes within one timestamp tick look alike; a name another process adds or removes in
//   that moment is seen at the directory's next change. Missing it can only make a look-up fail
//   or a copy be created under its own name, never empty another file.
// - A name to read is looked for in names that are current: the directory's `state` is compared
//   first, and a directory changed by anyone else is listed again.
// - After the run's own creations the state is unknown (`state` empty), to save a stat for every
//   copy; the next look-up takes the state it finds as the one they made, and a name it then
//   misses is looked for in a fresh listing, as another process may have added it meanwhile.
// - A new file is checked against the kept names alone, without a stat
//   (EntryToCreate::isKnownMissing): a twin in other letters that another process makes after
//   the listing is not seen, and the file is created under its own name beside it, exclusively,
//   so nothing else is emptied or followed.
void KeptDirectory::keepListed(std::string_view name) {
  if (!isDotEntry(name)) names.add(name);
}

std::pair<KeptDirectory&, bool> KeptListings::at(const std::string& directory) {
  const auto [found, made] = directories_.try_emplace(directory);
  return {found->second, made};
}

KeptDirectory* KeptListings::find(std::string_view directory) {
  const auto found = directories_.find(directory);
  return found == directories_.end() ? nullptr : &found->second;
}

void KeptListings::keep(const std::string& directory, KeptDirectory listing) {
  directories_.insert_or_assign(directory, std::move(listing));
}

namespace {

bool stateOf(const std::string& directory, DirectoryState& state) {
  struct stat status {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &status) != 0) return false;
  state = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
  return true;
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

}  // namespace

namespace {

// findFoldedEntry by the part's key, which the caller may have made from capitals it has already.
std::string findFoldedKey(KeptListings& listings, const std::string& directory,
                          const FoldedKey& key) {
  DirectoryState state;
  if (!stateOf(directory, state)) return {};
  const auto [kept, added] = listings.at(directory);
  const bool changedByOthers = kept.state && *kept.state != state;
  const bool missedAfterOwnChanges = !added && !kept.state && !kept.names.find(key);
  if (added || changedByOthers || missedAfterOwnChanges) kept = listDirectory(directory, state);
  kept.state = state;
  const std::optional<std::string_view> name = kept.names.find(key);
  return name ? std::string(*name) : std::string();
}

// The path of `folded`, an entry of `directory`, or "" for none.
std::string pathOf(std::string_view directory, const std::string& folded) {
  if (folded.empty() || directory.empty()) return folded;
  return std::string(directory) + (directory.back() == '/' ? "" : "/") + folded;
}

}  // namespace

std::string findFoldedEntry(KeptListings& listings, const std::string& directory,
                            std::string_view part) {
  return findFoldedKey(listings, directory, FoldedKey(part));
}

std::string findFoldedPath(KeptListings& listings, const std::string& path) {
  const PathParts parts = partsOf(path);
  return pathOf(parts.directory,
                findFoldedEntry(listings, std::string(parts.directory), parts.entry));
}

std::vector<std::string> readAndKeepEntries(
    KeptListings& listings, const std::string& directory,
    const std::function<std::vector<std::string>()>& readNames) {
  // The state before the read, so that a change made while it reads is seen at the next look-up.
  DirectoryState state;
  const bool stated = stateOf(directory, state);
  std::vector<std::string> names = readNames();
  if (!stated) return names;
  KeptDirectory kept{state, {}};
  for (const std::string& name : names) kept.keepListed(name);
  listings.keep(directory, std::move(kept));
  return names;
}

EntryToCreate::EntryToCreate(KeptListings& listings, const std::string& path, bool asciiCapitals)
    : listings_(listings), asciiCapitals_(asciiCapitals) {
  const PathParts parts = partsOf(path);
  directory_ = parts.directory;
  entry_ = parts.entry;
}

const FoldedKey& EntryToCreate::key() {
  if (!key_) {
    if (asciiCapitals_) {
      key_.emplace(CasedName{entry_, true});
    } else {
      key_.emplace(entry_);
    }
  }
  return *key_;
}

bool EntryToCreate::isKnownMissing() {
  kept_ = listings_.find(directory_);
  if (kept_ == nullptr) return false;
  return !kept_->names.find(key());
}

std::string EntryToCreate::findFolded() {
  return pathOf(directory_, findFoldedKey(listings_, std::string(directory_), key()));
}

void EntryToCreate::noteCreated() {
  // A look-up in other letters since may have listed the directory for the first time. Kept
  // directories are never dropped while the run lasts, only listed again in place, so one found
  // stays.
  if (kept_ == nullptr) kept_ = listings_.find(directory_);
  if (kept_ == nullptr) return;
  kept_->names.add(key(), entry_);
  kept_->state.reset();
}

}  // namespace decolor
