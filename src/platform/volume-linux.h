#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "names/folded_directory-posix.h"
#include "platform/volume.h"

namespace decolor {

/// A file this run holds open for reading: writing one of them (the source as its own copy, a list
/// file named like a copy) would empty it while it is read. Its permission bits and group, from
/// the check made when it was opened, are those of the copy made of it; its size then tells
/// where reading it may end.
struct FileOpenForReading {
  int descriptor = -1;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  gid_t group = 0;
  /// What is left to read of the size it had when opened; below 0 once it has grown since.
  off_t unread = -1;
  /// Whether a read shorter than asked took the last of that size: the file ended there.
  bool ended = false;
};

/// What the checks need of the working directory, which the run never changes.
struct WorkingDirectoryStatus {
  /// Its mount; ~0 when it cannot be told, so that every file counts as elsewhere.
  std::uint64_t mount = ~std::uint64_t{0};
  /// Whether a file made in it takes no ACL from it: it has no default ACL, and only the running
  /// user or root could give it one.
  bool givesNoAcl = false;
};

/// What Linux's file services keep for one run.
struct Volume::Kept {
  /// The case-folded listings of the directories names were looked up in.
  KeptListings listings;
  /// At most the list and one source at a time, so a plain vector.
  std::vector<FileOpenForReading> openForReading;
  /// What the checks need of the working directory, asked once when first needed.
  std::optional<WorkingDirectoryStatus> workingDirectory;
  /// Without openat2 (an older kernel, or a sandbox that forbids it) a path is walked instead;
  /// learnt once.
  bool openat2Missing = false;
};

}  // namespace decolor
