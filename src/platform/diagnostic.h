#pragma once

#include "base/text.h"

namespace decolor {

/// Writes one line to standard error, where a script or a log reads why a run stopped: the
/// CP437 text in the host's form, names as the file system knows them, and control bytes shown
/// as "?" so that the line stays one line.
void writeDiagnosticLine(const Text& line);

}  // namespace decolor
