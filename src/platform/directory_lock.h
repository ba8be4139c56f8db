#pragma once

#include "base/run_error.h"
#include "platform/host_handle.h"

namespace decolor {

/// Keeps a second directory run out of the working directory while one works there: both would
/// write and delete the same ZZZZ.ZZZ and ZZZZ.DAT. The lock belongs to the directory itself, so
/// no file is made for it; it ends with the object, or with the process however that ends.
class DirectoryLock {
 public:
  /// Locks the current directory. When another run holds it, this run stops at once with error
  /// 70, having touched nothing. A file system that cannot lock a directory (some
  /// network file systems) gives no lock and no error.
  DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  /// What holds the lock; none where the file system cannot lock.
  HostHandle lock_;
};

/// The stop of a directory run that finds the lock held: 70, as DOS gave for a disk it could
/// not write, with words that say what is in the way.
RunError heldByAnotherRun();

/// The stop of a directory run that may not open its working directory to lock it: the host's
/// error for `hostError`, naming the directory ".", so that the line on standard error says what
/// was refused (a lock another run holds is no fault of the directory, and names none).
[[noreturn]] void raiseUnopenedDirectory(int hostError);

}  // namespace decolor
