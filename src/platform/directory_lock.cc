/*
 * Builds the error but leaves throwing it to the platform's lock constructor.
 */
#include "platform/directory_lock.h"

namespace decolor {

RunError heldByAnotherRun() {
  RunError error(ErrorNumber::WriteProtected);
  error.detail = "another directory run is working in this directory";
  return error;
}

}  // namespace decolor
