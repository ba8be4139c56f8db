#pragma once

#include <exception>

#include "base/error_number.h"
#include "base/location.h"

namespace decolor {

/// The one failure of a run: raised where an operation fails and caught only at the top, which
/// writes the error report and ends the program.
class RunError : public std::exception {
 public:
  RunError(ErrorNumber number, Location location) : errorNumber(number), location(location) {}

  /// A short description for logs and test failures; the report itself shows only the numbers.
  const char* what() const noexcept override { return "decolor run error"; }

  ErrorNumber errorNumber;
  Location location;
};

/// The user's break (Ctrl+C, or SIGTERM/SIGHUP): not an error; it ends the run through the
/// normal end sequence without a report, and the process then ends by that signal.
struct UserBreak {};

}  // namespace decolor
