#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

namespace decolor {

/// Ctrl+Z (SIGTSTP) and resuming (SIGCONT) during a run on the terminal: while the program is
/// stopped the user's shell finds the terminal as the user had it (modes, visible cursor), and on
/// resume the program takes it back and asks for a full redraw, since the shell may have written
/// over the screen. One instance at a time; a signal ignored at start stays ignored.
class StopSignals {
 public:
  /// Installs the handlers for the terminal `fd`, with the user's modes and the program's own.
  StopSignals(int fd, const termios& userModes, const termios& programModes);
  /// Puts the handlers back as they were.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// Whether the terminal is the program's now; while it is handed over or given back for good,
  /// a stop or resume leaves it alone. Call with the signals held.
  void setOwned(bool owned);
  /// The bytes a stop writes before giving the modes back (colours, cursor shown where the
  /// model's cursor is shown); at most 64. Call with the signals held.
  void setStopBytes(std::string_view bytes);
  /// True when the program was resumed since the last call. Call with the signals held.
  bool takeResumed();
  /// True when a resume waits to be taken; cheap enough for every console change.
  bool resumed() const;
};

/// Holds back the stop and resume signals for a scope, so that a stop never cuts a sequence of
/// terminal bytes in two, nor comes between the renderer's bytes and a change of modes.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace decolor
