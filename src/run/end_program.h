#pragma once

#include "platform/terminal.h"

namespace decolor {

/// How a run ended, which decides the process's exit.
enum class RunEnd { Normal, UserBreak };

/// Ends the process: the screen stays as it is, the cursor is shown after the last output and the
/// terminal's modes are restored (open files were closed as the run unwound). A normal end exits
/// with `exitStatus`; a break ends the process by the signal that asked for it.
[[noreturn]] void endProgram(Terminal* terminal, RunEnd end, int exitStatus = 0);

}  // namespace decolor
