#pragma once

#include <string>
#include <vector>

#include "platform/diagnostic.h"

namespace decolor {

/// How the interpreter's job ended: the errno of a failed start (or of a wait that could not
/// learn its end), or 0 and its wait status; and the ending signal that reached this program
/// meanwhile, if any (0: none), after which the job was ended and the signal made pending again
/// for the program's own handling.
struct JobEnd {
  int startError = 0;
  int waitStatus = 0;
  int endingSignal = 0;
};

/// Runs `arguments` (the program's path first) as a job of its own, the way a shell runs a
/// foreground command: its own process group, given the terminal's foreground while this
/// program holds it, so that Ctrl+C, Ctrl+\ and Ctrl+Z reach it in the usual way. When the
/// interpreter stops for Ctrl+Z, this program stops too and resumes it when it is resumed. An
/// ending signal that reaches this program while it waits ends the whole job: SIGTERM, SIGKILL
/// after a short grace. Whatever of the group is left when the interpreter ends is killed
/// before the interpreter is reaped, while the group's id cannot have been reused. With
/// `heldErrors` the interpreter's standard error is held there for later instead of reaching the
/// screen being drawn.
JobEnd runInterpreterJob(const std::vector<std::string>& arguments, HeldDiagnostics* heldErrors);

}  // namespace decolor
