#pragma once

#include <memory>

#include "platform/command_line.h"
#include "screen/console.h"

namespace decolor {

/// The program's session on its controlling terminal: shows the Console there like a PC's video
/// card shows its memory, and gives the terminal back as the user had it however the run ends.
/// Writes only to the terminal itself, never to standard output. It keeps the order of the
/// hand-overs once for every host; a host supplies how to draw, give back and take back.
class Terminal : public ConsoleDevice, public TerminalHandover {
 public:
  /// Takes over the controlling terminal (cursor hidden, echo off). Nothing (a plain run without
  /// a screen) when there is no terminal to draw on: none at all, TERM unset, empty or "dumb", or
  /// a run started in the background, which leaves the terminal's modes alone and is never
  /// stopped for writing to it.
  static std::unique_ptr<Terminal> open();

  /// Starts showing `console`, whose cursor starts at the terminal's cursor; the terminal is
  /// asked where that is only when the run writes before clearing the screen.
  void attach(Console& console);
  /// Shows the final screen, ends the line of the model's cursor so that the shell's prompt goes
  /// below it, shows the cursor and restores the user's terminal modes; later calls do nothing.
  void finish();

  /// Shows the changes at once or at the next refresh, unless the terminal is handed over.
  void changed() final;
  void handOver() final;
  void takeBack() final;

 protected:
  /// Draws what changed in the console since the last refresh.
  virtual void refresh() = 0;
  /// Whether a refresh is due now; asked for every change, so it must be cheap.
  virtual bool refreshDue() = 0;
  /// The last refresh, the cursor shown and the user's modes: for the interpreter, or for good
  /// with the line ended for the shell's prompt.
  virtual void giveBack(bool forGood) = 0;
  /// The program's modes and hidden cursor again after the interpreter.
  virtual void reclaim() = 0;

  /// The console shown, once attached.
  Console* console_ = nullptr;

 private:
  bool released_ = false;
  bool finished_ = false;
};

}  // namespace decolor
