#include "platform/directory_lock.h"

#include "platform/host_error.h"

namespace decolor {

RunError heldByAnotherRun() {
  RunError error(ErrorNumber::WriteProtected);
  // The number a DOS run met in a directory it could not write; the disk is not write-protected.
  error.cause = "another directory run is working in this directory";
  return error;
}

void raiseUnopenedDirectory(int hostError) {
  try {
    raiseHostError(hostError, HostCall::Open, ".");
  } catch (RunError& error) {
    error.fileName = ".";
    throw;
  }
}

}  // namespace decolor
