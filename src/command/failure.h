#pragma once

#include <optional>
#include <string>

#include "base/error_number.h"
#include "base/run_error.h"

namespace decolor::command {

/// A failure of number `number` that its line on standard error tells in `words`, the host's
/// own or the interpreter's, after `subject`, what it befell, where there is one. It has no
/// place: the interpreter shows no pgm-ctr, only the number as its exit status, and decolor
/// reports the failure at its own step of the listing.
RunError failure(ErrorNumber number, std::optional<std::string> subject, std::string words);

/// The line on standard error that tells `error`: its subject (the RunError's file name), then
/// its words or, where it was raised without, the meaning and number of its error.
std::string failureLine(const RunError& error);

}  // namespace decolor::command
