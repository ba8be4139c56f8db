#pragma once

#include <string>

#include "base/location.h"

namespace decolor {

/// Raises the RunError that stands for a failed host call (an errno value): the one place that
/// turns the host's failure codes into the program's error numbers. `hostPath` is the path the
/// call was given (empty when none), so a missing file can be told from a missing directory.
[[noreturn]] void raiseHostError(int error, const std::string& hostPath, Location at);

}  // namespace decolor
