#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/folded_names.h"

namespace decolor {

/// The entry of `directory` ("" for the current one) that equals `part` without regard to case,
/// or "" when there is none; of several, the lowest in byte order. A directory's folded names are
/// kept between look-ups, so a run that makes thousands of copies in it lists it once; the rules
/// that keep them current are said where they are kept.
std::string findFoldedEntry(const std::string& directory, std::string_view part);

/// `path` with its last part replaced by the entry of its directory that equals it without regard
/// to case (see findFoldedEntry), or "" when there is none.
std::string findFoldedPath(const std::string& path);

/// The names kept for one directory, which EntryToCreate reads and adds to.
class KeptDirectory;

/// A file the run may create, checked against the kept names of its directory and noted in them
/// once created: a run makes thousands of copies, and each is folded and its directory found once
/// for both.
class EntryToCreate {
 public:
  /// The file `path`, which outlives this.
  explicit EntryToCreate(const std::string& path);

  /// Whether the names kept for its directory hold no entry equal to its last part without
  /// regard to case, by those names alone: a run making thousands of new copies then creates each
  /// at once, exclusively, without first opening a name that is not there. False when its
  /// directory's names are not kept.
  bool isKnownMissing();

  /// Notes that this run has just created the file, so the kept names of its directory stay
  /// current without listing it again.
  void noteCreated();

 private:
  std::string_view directory_;  ///< "" for the working directory
  std::string_view entry_;
  KeptDirectory* kept_ = nullptr;
  std::optional<FoldedKey> key_;  ///< the entry's, once needed
};

/// The names of `directory` as `readNames` gives them (the caller's own read of it, with its own
/// errors), kept for the look-ups above as if they had listed it: a program that reads a large
/// directory itself then has it read once, not once more to open a file in it.
std::vector<std::string> readAndKeepEntries(
    const std::string& directory, const std::function<std::vector<std::string>()>& readNames);

}  // namespace decolor
