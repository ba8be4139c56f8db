#include "platform/directory_lock.h"

namespace decolor {

RunError heldByAnotherRun(Location at) {
  RunError error(ErrorNumber::WriteProtected, at);
  error.detail = "another directory run is working in this directory";
  return error;
}

}  // namespace decolor
