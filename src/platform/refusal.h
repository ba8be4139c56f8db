#pragma once

#include "base/run_error.h"

namespace decolor {

/// Why the run refuses a file (error 75), for the line on standard error: a user who meets a
/// refusal learns what to change, and every host says it in the same words.
enum class Refusal {
  Permissions,     ///< the permission bits of the file or of a directory on its way
  NotAFile,        ///< a device, FIFO or socket where a file is needed
  Directory,       ///< a directory where a file is needed
  ReadOnly,        ///< no write permission bits, for writing or deleting
  OtherName,       ///< a hard link: changing it would change the file of its other name
  MountPoint,      ///< something mounted where a file of the run's own goes
  Link,            ///< a symbolic link, or a reparse point, where the run follows none
  BeingRead,       ///< the file the run is reading, as the copy or list it would write
  NotWrittenList,  ///< ZZZZ.DAT or ZZZZ.ZZZ replaced since the run made it
  AnotherUsers,    ///< a scratch file of another user's, to read back
  Replaced,        ///< a file put in the place of the one the run looked at, before it opened it
  UnreadableDirectory  ///< a name not there as typed, in a directory that cannot be listed
};

/// Error 75 that says its reason: "access refused: a read-only file".
RunError refusal(Refusal why);

}  // namespace decolor
