#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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
  const int descriptor = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) raiseHostError(errno, HostCall::Open, ".");
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    descriptor_ = descriptor;
    return;
  }
  const int error = errno;
  ::close(descriptor);
  if (error == EWOULDBLOCK) throw heldByAnotherRun();
  if (!cannotLockHere(error)) raiseHostError(error, HostCall::Open, ".");
}

DirectoryLock::~DirectoryLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace decolor
