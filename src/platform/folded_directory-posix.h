#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace decolor {

/// The entry of `directory` ("" for the current one) that equals `part` without regard to case,
/// or "" when there is none; of several, the lowest in byte order. A directory's folded names are
/// kept between look-ups, so a run that makes thousands of copies in it lists it once; the rules
/// that keep them current are said where they are kept.
std::string findFoldedEntry(const std::string& directory, std::string_view part);

/// `path` with its last part replaced by the entry of its directory that equals it without regard
/// to case (see findFoldedEntry), or "" when there is none.
std::string findFoldedPath(const std::string& path);

/// Whether the names kept for the directory of `path` hold no entry equal to its last part
/// without regard to case, by those names alone: a run making thousands of new copies then
/// creates each at once, exclusively, without first opening a name that is not there. False
/// when its names are not kept.
bool isKnownMissing(const std::string& path);

/// The names of `directory` as `readNames` gives them (the caller's own read of it, with its own
/// errors), kept for the look-ups above as if they had listed it: a program that reads a large
/// directory itself then has it read once, not once more to open a file in it.
std::vector<std::string> readAndKeepEntries(
    const std::string& directory, const std::function<std::vector<std::string>()>& readNames);

/// Notes that this run has just created the file `path`, so the kept names of its directory stay
/// current without listing it again.
void noteCreatedEntry(const std::string& path);

}  // namespace decolor
