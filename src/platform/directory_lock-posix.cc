#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/run_error.h"
#include "platform/host_error.h"

namespace decolor {
namespace {

// What flock answers where a file system cannot lock a directory: no /D run there would be
// worse than runs that are not kept apart.
bool cannotLockHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == EBADF;
}

}  // namespace

DirectoryLock::DirectoryLock() {
  // Not passed on to the interpreter: a program it leaves behind must not hold the lock.
  HostHandle directory(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.isOpen()) raiseUnopenedDirectory(errno);
  if (::flock(static_cast<int>(directory.value()), LOCK_EX | LOCK_NB) == 0) {
    lock_ = std::move(directory);
    return;
  }
  const int error = errno;
  directory.reset();
  if (error == EWOULDBLOCK) throw heldByAnotherRun();
  if (!cannotLockHere(error)) raiseHostError(error, HostCall::Open, ".");
}

}  // namespace decolor
