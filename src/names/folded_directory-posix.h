#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "names/folded_names.h"

namespace decolor {

/// What identifies one state of a directory: an entry made or removed changes its times (and on
/// some file systems its size), so kept names are compared by it before they are used.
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

/// The names kept for one directory: its entries as listed, and the files this run has created
/// there since (EntryToCreate::noteCreated); `state` is the directory's when they were last known
/// to be current, none after the run's own creations.
struct KeptDirectory {
  std::optional<DirectoryState> state;
  FoldedNames names;

  /// Keeps an entry of the directory as listed; "." and ".." name no file of it.
  void keepListed(std::string_view name);
};

/// The directory listings one run keeps, by the directory's path ("" for the working directory),
/// so that a run making thousands of copies in a directory lists it once: owned by the run's
/// Volume and dropped with it. The rules that keep them current are said where they are kept.
class KeptListings {
 public:
  KeptListings() = default;
  KeptListings(const KeptListings&) = delete;
  KeptListings& operator=(const KeptListings&) = delete;

  /// The listing kept for `directory`, and whether it was made now (empty, never listed).
  std::pair<KeptDirectory&, bool> at(const std::string& directory);
  /// The listing kept for `directory`, or none.
  KeptDirectory* find(std::string_view directory);
  /// Keeps `listing` for `directory`, in place of any before.
  void keep(const std::string& directory, KeptDirectory listing);

 private:
  // Looked up by a view of the name, so a look-up makes no string of its own.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, KeptDirectory, NameHash, std::equal_to<>> directories_;
};

/// The entry of `directory` ("" for the current one) that equals `part` without regard to case,
/// or "" when there is none; of several, the lowest in byte order. The listing is kept in `kept`
/// between look-ups.
std::string findFoldedEntry(KeptListings& kept, const std::string& directory,
                            std::string_view part);

/// `path` with its last part replaced by the entry of its directory that equals it without regard
/// to case (see findFoldedEntry), or "" when there is none.
std::string findFoldedPath(KeptListings& kept, const std::string& path);

/// A file the run may create, checked against the kept names of its directory and noted in them
/// once created: a run makes thousands of copies, and each is folded and its directory found once
/// for both.
class EntryToCreate {
 public:
  /// The file `path`, which outlives this, as `kept` keeps its directory; `asciiCapitals` when
  /// its last part is a name's capitals (CasedName) and ASCII, so that it is not cased again.
  EntryToCreate(KeptListings& kept, const std::string& path, bool asciiCapitals = false);

  /// Whether the names kept for its directory hold no entry equal to its last part without
  /// regard to case, by those names alone: a run making thousands of new copies then creates each
  /// at once, exclusively, without first opening a name that is not there. False when its
  /// directory's names are not kept.
  bool isKnownMissing();

  /// The path of the entry of its directory that equals it without regard to case, as
  /// findFoldedPath gives it, or "".
  std::string findFolded();

  /// Notes that this run has just created the file, so the kept names of its directory stay
  /// current without listing it again.
  void noteCreated();

 private:
  KeptListings& listings_;
  std::string_view directory_;  ///< "" for the working directory
  std::string_view entry_;
  KeptDirectory* kept_ = nullptr;
  bool asciiCapitals_;
  std::optional<FoldedKey> key_;  ///< the entry's, once needed

  const FoldedKey& key();
};

/// The names of `directory` as `readNames` gives them (the caller's own read of it, with its own
/// errors), kept in `kept` for the look-ups above as if they had listed it: a program that reads
/// a large directory itself then has it read once, not once more to open a file in it.
std::vector<std::string> readAndKeepEntries(
    KeptListings& kept, const std::string& directory,
    const std::function<std::vector<std::string>()>& readNames);

}  // namespace decolor
