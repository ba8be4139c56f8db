#pragma once

#include <signal.h>

#include <array>

namespace decolor {

/// Ctrl+C, and the signals sent to end a process (by a user, a timer or a limit), not the faults
/// after which nothing can go on: the run ends on each as on the break key, and a command
/// interpreter running then is ended with it.
inline constexpr std::array kEndingSignals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT,
                                              SIGABRT, SIGUSR1,   SIGUSR2, SIGALRM,
                                              SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU};

}  // namespace decolor
