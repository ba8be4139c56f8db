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
  /// Takes over the controlling terminal (cursor hidden, echo off); nullptr when there is none.
  static std::unique_ptr<Terminal> open();

  /// The model cursor to start the Console with, where the terminal's cursor stood (1-25).
  virtual int startRow() const = 0;
  /// The model cursor column to start the Console with (1-80).
  virtual int startColumn() const = 0;
  /// Starts showing `console` (and connects itself as its device).
  virtual void attach(Console& console) = 0;
  /// Shows the final screen, puts the cursor at the model's cursor, shows it and restores the
  /// user's terminal modes; later calls do nothing.
  virtual void finish() = 0;
};

}  // namespace decolor
