#pragma once

#include "base/text.h"

namespace decolor {

/// Writes one line to standard error, where a script or a log reads why a run stopped: names in
/// the bytes the file system knows them by, and control bytes shown as "?" so that the line
/// stays one line.
void writeDiagnosticLine(const Text& line);

}  // namespace decolor
