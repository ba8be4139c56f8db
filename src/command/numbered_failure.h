#pragma once

#include <stdexcept>
#include <string>

#include "base/error_number.h"

namespace decolor::command {

/// A failure of the interpreter that has a number: it ends with that exit status, decolor's own
/// error number for the cause, so that decolor can stop the run with it.
struct NumberedFailure : std::runtime_error {
  NumberedFailure(ErrorNumber failure, const std::string& message)
      : std::runtime_error(message), number(failure) {}
  ErrorNumber number;
};

}  // namespace decolor::command
