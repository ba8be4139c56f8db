#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace decolor::command {

/// One file or sub-directory of the current directory, as the host lists it.
struct DirectoryEntry {
  std::string name;  ///< the host's name for it (UTF-8 on Windows)
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::time_t changed = 0;  ///< the time of its last change
};

/// The current directory's files and sub-directories, "." and ".." among them where the host
/// lists them. Links are followed, so a link to a regular file is that file; FIFOs, sockets,
/// devices and links that lead nowhere stay out, so that nothing can block the reader of the
/// list. A failure to read the directory raises a NumberedFailure naming `shownName`.
std::vector<DirectoryEntry> currentDirectoryEntries(const std::string& shownName);

/// `time` in the local time zone, for the listing's dates; the zone is read once, not once for
/// every entry.
std::tm localTimeOf(std::time_t time);

/// The bytes free for the user on the current directory's disk; 0 when the host does not say.
std::uint64_t freeBytesHere();

/// The current directory's name, for the listing's header; a NumberedFailure when there is none.
std::string currentDirectoryName();

}  // namespace decolor::command
