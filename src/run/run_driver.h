#pragma once

#include "platform/command_line.h"
#include "base/text.h"
#include "screen/console.h"

namespace decolor {

/// The kind of run, chosen from the normalised argument.
enum class RunMode { Help, Directory, ListFile, SingleFile };

/// The argument as the run uses it: leading blanks skipped, trimmed and upper-cased.
Text normaliseArgument(const Text& commandTail);

/// The kind of run an argument asks for.
RunMode runModeOf(const Text& argument);

/// The whole run for one command tail. Returns at a normal end; a failure or a break leaves it by
/// a RunError or UserBreak, which only the top of the program catches.
void runDriver(const Text& commandTail, Console& console, TerminalHandover& terminal);

}  // namespace decolor
