#include "platform/host_error.h"

#include "base/run_error.h"

namespace decolor {

void raiseHostError(int hostError, HostCall call, std::string_view hostPath) {
  throw RunError(hostErrorNumber(hostError, call, hostPath));
}

}  // namespace decolor
