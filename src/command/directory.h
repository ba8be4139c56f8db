#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/volume.h"

namespace decolor::command {

/// One file or sub-directory of the current directory, as the host lists it.
struct DirectoryEntry {
  std::string name;  ///< the host's name for it (UTF-8 on Windows)
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::time_t changed = 0;  ///< the time of its last change
};

/// An entry the listing leaves out although it may be a file to convert, and why: the user is
/// told, so that no file goes unconverted unseen.
struct LeftOutEntry {
  std::string name;  ///< the host's name for it
  std::string reason;
};

/// What the host gives the listing: the entries it may list and those it must leave out.
struct DirectoryContents {
  std::vector<DirectoryEntry> entries;
  std::vector<LeftOutEntry> leftOut;
};

/// The current directory's files and sub-directories, "." and ".." among them where the host
/// lists them. Links are followed, so a link to a regular file is that file. FIFOs, sockets and
/// devices are no files to convert and stay out unsaid, so that nothing can block the reader of
/// the list; an entry that cannot be examined (a link that leads nowhere or where the user may
/// not look) and a link that another user planted to a file not theirs are left out, with the
/// reason. A failure to read the directory raises a RunError naming `shownName`.
/// `openOutput` opens the listing's own file and gives the DOS name it opened it by (nothing when
/// the listing has no file). It is called once, before any entry is examined, so that the file is
/// listed as it is once open; on POSIX after the names are read, which then serve its look-up in
/// other letters as well, so that a directory of thousands is read once, not twice.
/// The names read are kept in `volume` for the output's look-up.
DirectoryContents currentDirectoryContents(
    Volume& volume, const std::string& shownName,
    const std::function<std::optional<std::string>()>& openOutput);

/// The host name of the entry that decolor opens for `dosName` as a line of its list, when that
/// is another entry than `hostName` (a case twin, or a name whose trailing dot DOS drops); ""
/// when it opens `hostName` itself; looked up in `volume`.
std::string otherEntryOpenedFor(Volume& volume, const std::string& dosName,
                                const std::string& hostName);

/// `time` in the local time zone, for the listing's dates; the zone is read once, not once for
/// every entry.
std::tm localTimeOf(std::time_t time);

/// The bytes free for the user on the current directory's disk; 0 when the host does not say.
std::uint64_t freeBytesHere();

/// The current directory's name, for the listing's header; a RunError when there is none.
std::string currentDirectoryName();

}  // namespace decolor::command
