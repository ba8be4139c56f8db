#pragma once

#include "screen/console.h"

namespace decolor {

/// Makes Ctrl+C (SIGINT) the program's Ctrl+Break, and every other signal that would end the
/// process (SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
/// SIGPROF, SIGXCPU) with it: each asks `console` for a break, which ends the run at its next text
/// or number write, and the first one is remembered. A signal the program was started with
/// ignored (nohup) stays ignored.
void installBreakHandlers(Console& console);

/// Ends the process by the remembered break signal (SIGINT if none came), with its default
/// action, so shells and scripts see an interrupted program. Call after the end of the run.
[[noreturn]] void endByBreakSignal();

}  // namespace decolor
