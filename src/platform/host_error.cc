/*
 * Throws the error for a failed host call: a refusal with its reason where known, otherwise the
 * bare number.
 */
#include "platform/host_error.h"

#include "base/run_error.h"

namespace decolor {

void raiseHostError(int hostError, HostCall call, std::string_view hostPath) {
  const ErrorNumber number = hostErrorNumber(hostError, call, hostPath);
  if (number == ErrorNumber::AccessRefused) {
    if (const std::optional<Refusal> why = refusalOf(hostError)) throw refusal(*why);
  }
  throw RunError(number);
}

}  // namespace decolor
