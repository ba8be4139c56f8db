#pragma once

#include <sys/types.h>

namespace decolor {

/// What a file's access ACL says beyond its mode, read from its extended attribute.
struct AccessAcl {
  /// Whether it has entries beyond the mode's three (a named user or group, a mask).
  bool extended = false;
  /// The mode with its group and other bits no wider than what every user of that class gets:
  /// the owning group and each named user for the group bits; each named user, each named group
  /// and everyone else for the other bits. The mode itself without an extended ACL.
  mode_t limitedMode = 0;
};

/// The access ACL of the open `descriptor` whose mode is `mode`; a file system that keeps no
/// ACLs gives none. False and errno when it cannot be read.
bool readAccessAcl(int descriptor, mode_t mode, AccessAcl& acl);

/// Whether the directory at `path` has a default ACL, which files made in it take; true when
/// that cannot be told.
bool hasDefaultAcl(const char* path);

/// Removes the access ACL a new file took from its directory's default ACL, so that its mode
/// alone says who may use it; false and errno on failure. A file without one is left alone.
bool dropAccessAcl(int descriptor);

}  // namespace decolor
