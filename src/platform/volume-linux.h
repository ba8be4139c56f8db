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
/// the check made when it was opened, are those of the copy made of it.
struct FileOpenForReading {
  int descriptor = -1;
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  gid_t group = 0;
};

/// What Linux's file services keep for one run.
struct Volume::Kept {
  /// The case-folded listings of the directories names were looked up in.
  KeptListings listings;
  /// At most the list and one source at a time, so a plain vector.
  std::vector<FileOpenForReading> openForReading;
  /// The working directory's mount, asked once when first needed: the run never changes its
  /// working directory. ~0 when it cannot be told, so that every file counts as elsewhere.
  std::optional<std::uint64_t> workingDirectoryMount;
  /// Without openat2 (an older kernel, or a sandbox that forbids it) a path is walked instead;
  /// learnt once.
  bool openat2Missing = false;
};

}  // namespace decolor
