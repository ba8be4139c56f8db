#pragma once

#include <string>

#include "platform/volume.h"

namespace decolor {

/// The directory that holds the last part of a relative host path without "..", opened from the
/// working directory without following a symbolic link on any part: files of the run's own are
/// created, emptied, deleted and read through it, so no link can lead them elsewhere. A one-part
/// path costs nothing: its directory is the working directory itself, and its entry the path.
class ParentDirectory {
 public:
  /// Opens the directory; a link on the way raises 75, a missing directory or a file on the way
  /// 76. The path outlives this: the entry is the end of it. What the host lacks is learnt once
  /// for the run, in `volume`.
  ParentDirectory(Volume::Kept& volume, const std::string& hostPath);
  ~ParentDirectory();
  ParentDirectory(const ParentDirectory&) = delete;
  ParentDirectory& operator=(const ParentDirectory&) = delete;

  /// The directory's descriptor, for the host's calls relative to a directory.
  int descriptor() const { return descriptor_; }
  /// The path's last part, the name to give those calls.
  const char* entry() const { return entry_; }

 private:
  int descriptor_;
  const char* entry_;
};

}  // namespace decolor
