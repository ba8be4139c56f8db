#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// Writes one line to standard error, where a script or a log reads why a run stopped: names in
/// the bytes the file system knows them by, and control bytes shown as "?" so that the line
/// stays one line.
void writeDiagnosticLine(const Text& line);

/// How much of what others write for standard error is held during a run; the rest is counted.
inline constexpr std::size_t kHeldDiagnosticLimit = 64 * 1024;

/// Keeps bytes written for standard error while the screen is drawn, where they would be wiped,
/// until writeHeldDiagnostics: the first kHeldDiagnosticLimit bytes as they are, the rest counted.
void holdDiagnosticBytes(std::string_view bytes);

/// Keeps a line of the run's own for standard error, shown as writeDiagnosticLine shows it, until
/// writeHeldDiagnostics: a warning that must outlive the screen.
void holdDiagnosticLine(const Text& line);

/// Writes on standard error what was held, and a line saying how much was left out, then
/// forgets it; for the end of the run, once the terminal is the user's again.
void writeHeldDiagnostics();

}  // namespace decolor
