#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/volume.h"

namespace decolor::command {

/// The DIR listing of the current directory and what it had to leave out.
struct DirListing {
  /// The listing in the DOS layout that directory mode reads by columns, each line ended by
  /// CR LF: one line per 8.3 file or sub-directory, sorted by name, between header and summary
  /// lines that begin with a blank. Each line holds at most 255 bytes, so it is read whole.
  std::string text;
  /// One "NAME: left out, REASON" per file left out because no list entry could name it, by name.
  std::vector<std::string> leftOut;
};

/// The listing of the current directory, whose header names it `shownName`. Every file entry
/// opens, by decolor's own name rules, the very file it was listed from; a file no entry can
/// name so is left out and told. A failure to read the directory raises a RunError.
/// `openOutput` opens the file the listing goes to, as currentDirectoryContents says. The files
/// are those of `volume`.
DirListing dirListing(Volume& volume, const std::string& shownName,
                      const std::function<std::optional<std::string>()>& openOutput);

}  // namespace decolor::command
