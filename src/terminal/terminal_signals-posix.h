#pragma once

#include <signal.h>
#include <termios.h>

#include <memory>
#include <string_view>

namespace decolor {

/// What the handlers of TerminalSignals read and write.
struct TerminalSignalState;

/// The signals that concern the terminal during a run, private to the POSIX terminal session.
/// Ctrl+Z (SIGTSTP) and resuming (SIGCONT): while the program is stopped the user's shell finds
/// the terminal as the user had it (modes, visible cursor), and on a resume in the foreground the
/// program takes it back and asks for a full redraw, since the shell may have written over the
/// screen; resumed in the background, it leaves the terminal alone until it is its own again. A new
/// window size (SIGWINCH) asks for a new layout. One instance at a time, which owns the handlers'
/// state; a stop or resume signal ignored at start stays ignored.
class TerminalSignals {
 public:
  /// Installs the handlers for the terminal `fd` with the user's modes. Without the modes
  /// (nullptr) the run starts in the background: they are read when the terminal first becomes
  /// the run's, as the shell then has them.
  TerminalSignals(int fd, const termios* userModes);
  /// Puts the handlers back as they were.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  /// Whether the terminal is the program's now; while it is handed over or given back for good,
  /// a stop or resume leaves it alone. Call with the signals held.
  void setOwned(bool owned);
  /// The bytes a stop writes before giving the modes back (colours, the cursor shown on the
  /// prompt's line); at most 64. Call with the signals held.
  void setStopBytes(std::string_view bytes);
  /// The program's modes on the terminal. Call with the signals held, in the foreground.
  void takeModes();
  /// The user's modes back, once the output sent has gone out. Call with the signals held, in
  /// the foreground.
  void giveModesBack();
  /// Whether the run may use the terminal: false after a resume in the background until the
  /// terminal is the run's process group's again, when it takes the program's modes back (and
  /// counts as a resume). Call with the signals held.
  bool inForeground();
  /// True when the program was resumed since the last call. Call with the signals held.
  bool takeResumed();
  /// True when the window's size changed since the last call. Call with the signals held.
  bool takeResized();
  /// True when a resume in the foreground or a new size waits to be taken: a refresh is due at
  /// once. Cheap enough for every console change.
  bool eventWaits() const;

 private:
  std::unique_ptr<TerminalSignalState> state_;
};

/// Holds back the terminal's signals for a scope, so that a stop never cuts a sequence of
/// terminal bytes in two, nor comes between the renderer's bytes and a change of modes.
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld();
  ~TerminalSignalsHeld();
  TerminalSignalsHeld(const TerminalSignalsHeld&) = delete;
  TerminalSignalsHeld& operator=(const TerminalSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace decolor
