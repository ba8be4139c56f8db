#pragma once

#include <string>

namespace decolor {

/// The entry of `directory` ("" for the current one) that equals `part` without regard to case,
/// or "" when there is none; of several, the lowest in byte order. The folded names of a
/// directory are kept while the directory is unchanged, so a run that makes thousands of copies
/// in one directory does not list it once per copy.
std::string findFoldedEntry(const std::string& directory, const std::string& part);

/// `path` with its last part replaced by the entry of its directory that equals it without regard
/// to case (see findFoldedEntry), or "" when there is none.
std::string findFoldedPath(const std::string& path);

/// Whether the kept names of the directory of `path` are current and hold no entry equal to its
/// last part without regard to case: a run making thousands of new copies then creates each at
/// once, without first opening a name that is not there. False when its names are not kept.
bool isKnownMissing(const std::string& path);

/// Notes that this run has just created the file `path`, so the kept names of its directory stay
/// current without listing it again.
void noteCreatedEntry(const std::string& path);

}  // namespace decolor
