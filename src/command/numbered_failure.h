#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/error_number.h"
#include "platform/host_error.h"

namespace decolor::command {

/// A failure of the interpreter that has a number: it ends with that exit status, decolor's own
/// error number for the cause, so that decolor can stop the run with it.
struct NumberedFailure : std::runtime_error {
  NumberedFailure(ErrorNumber failure, const std::string& message)
      : std::runtime_error(message), number(failure) {}
  ErrorNumber number;
};

/// The failure that the host call that just failed stands for (its cause taken from errno), by
/// the same table as decolor's own file services; the message names `what`, and `hostPath` is
/// the path the call was given.
inline NumberedFailure hostFailure(HostCall call, const std::string& what,
                                   const std::string& hostPath) {
  const int error = errno;
  return NumberedFailure(hostErrorNumber(error, call, hostPath),
                         what + ": " + std::strerror(error));
}

}  // namespace decolor::command
