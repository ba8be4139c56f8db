#pragma once

#include <memory>

#include "platform/command_line.h"
#include "screen/console.h"

namespace decolor {

/// The program's session on its controlling terminal: shows the Console there like a PC's video
/// card shows its memory, and gives the terminal back as the user had it however the run ends.
/// Writes only to the terminal itself, never to standard output. The order of the hand-overs is
/// kept here once; each host's file (terminal-posix.cc, terminal-win32.cc) holds its terminal,
/// and how it draws, hands the terminal over and takes it back.
class Terminal final : public ConsoleDevice, public TerminalHandover {
 public:
  /// Takes over the controlling terminal (cursor hidden, echo off). Nothing (a plain run without
  /// a screen) when there is no terminal to draw on: none at all, or TERM unset, empty or "dumb".
  /// A run started in the background leaves the terminal alone until it is brought to the
  /// foreground, and is never stopped for writing to it.
  static std::unique_ptr<Terminal> open();
  /// Finishes the session and lets go of the terminal.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// Starts showing `console`, whose cursor starts at the terminal's cursor.
  void attach(Console& console);
  /// Shows the final screen, puts the cursor on the prompt's line (below the lowest row the run
  /// wrote on), shows it and restores the user's terminal modes; later calls do nothing.
  void finish();
  /// True when the screen cannot be seen now (the run was sent to the background): a report
  /// then goes to standard error as well, as on a run without a screen, and writing it there
  /// never stops the run.
  bool outOfSight();

  ScreenPosition startCursor() override;
  void bell() override;
  void discardKeys() override;
  /// Shows the changes at once or at the next refresh, unless the terminal is handed over.
  void changed() override;
  void handOver() override;
  void takeBack() override;

 private:
  /// The host's terminal: its handles, modes, renderer and signals.
  struct Host;
  explicit Terminal(std::unique_ptr<Host> host);

  // Each host's own steps, defined beside its Host.
  /// Draws what changed in the console since the last refresh.
  void refresh();
  /// Whether a refresh is due now; asked for every change, so it must be cheap.
  bool refreshDue();
  /// The last refresh, the cursor shown and the user's modes: for the interpreter, or for good
  /// with the cursor on the prompt's line.
  void hostHandOver(bool forGood);
  /// The program's modes and hidden cursor again after the interpreter.
  void hostTakeBack();

  std::unique_ptr<Host> host_;
  /// The console shown, once attached.
  Console* console_ = nullptr;
  bool handedOver_ = false;
  bool finished_ = false;
};

}  // namespace decolor
