#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// Writes one line to standard error, where a script or a log reads why a run stopped: names in
/// the bytes the file system knows them by, and control bytes shown as "?" so that the line
/// stays one line.
void writeDiagnosticLine(const Text& line);

/// How much of what others write for standard error is held during a run; the rest is counted.
inline constexpr std::size_t kHeldDiagnosticLimit = 64 * 1024;

/// What others write for standard error while the screen is drawn, where it would be wiped, held
/// for the end of the run: the first kHeldDiagnosticLimit bytes as they are, the rest counted.
class HeldDiagnostics {
 public:
  /// Keeps `bytes`, or counts them once the limit is reached.
  void hold(std::string_view bytes);
  /// Keeps a line of the run's own, shown as writeDiagnosticLine shows it: a warning that must
  /// outlive the screen.
  void holdLine(const Text& line);
  /// Writes on standard error what was held, and a line saying how much was left out, then
  /// forgets it; for the end of the run, once the terminal is the user's again.
  void writeOut();

 private:
  std::string held_;
  std::size_t leftOut_ = 0;
};

}  // namespace decolor
