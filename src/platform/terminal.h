#pragma once

#include <memory>

#include "platform/command_line.h"
#include "screen/console.h"

namespace decolor {

/// The program's session on its controlling terminal: shows the Console there like a PC's video
/// card shows its memory, and gives the terminal back as the user had it however the run ends.
/// Writes only to the terminal itself, never to standard output.
class Terminal : public ConsoleDevice, public TerminalHandover {
 public:
  /// Takes over the controlling terminal (cursor hidden, echo off). Nothing (a plain run without
  /// a screen) when there is no terminal to draw on: none at all, TERM unset, empty or "dumb", or
  /// a run started in the background, which leaves the terminal's modes alone and is never
  /// stopped for writing to it.
  static std::unique_ptr<Terminal> open();

  /// Starts showing `console`, whose cursor starts at the terminal's cursor; the terminal is
  /// asked where that is only when the run writes before clearing the screen.
  virtual void attach(Console& console) = 0;
  /// Shows the final screen, ends the line of the model's cursor so that the shell's prompt goes
  /// below it, shows the cursor and restores the user's terminal modes; later calls do nothing.
  virtual void finish() = 0;
};

}  // namespace decolor
