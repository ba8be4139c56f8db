#pragma once

#include <optional>
#include <string_view>

#include "base/error_number.h"
#include "platform/refusal.h"

namespace decolor {

/// What the failed host call was doing: one host failure code can stand for different errors,
/// as no room left is a full directory when a file is made but a full disk when it is written.
enum class HostCall {
  Open,    ///< opening, creating or emptying a file, or opening a directory to list it
  Read,    ///< reading an open file
  Write,   ///< writing an open file, or closing it (some file systems report lost writes then)
  Delete,  ///< deleting a file
  Start,   ///< starting a program
};

/// The one place that turns the host's failure codes into the program's error numbers, for
/// decolor and its interpreter alike. `hostError` is the host's code for the failure (errno);
/// `hostPath` is the path the call was given (empty when none), so that a missing file can be
/// told from a missing directory.
ErrorNumber hostErrorNumber(int hostError, HostCall call, std::string_view hostPath);

/// The reason a refusal (75) has by the host's code for it, where the code tells one (a link, a
/// directory, the permission bits), for the line on standard error.
std::optional<Refusal> refusalOf(int hostError);

/// Raises the RunError that stands for a failed host call, with the refusal's reason where the
/// code tells one; the step in hand gives its place.
[[noreturn]] void raiseHostError(int hostError, HostCall call, std::string_view hostPath);

}  // namespace decolor
