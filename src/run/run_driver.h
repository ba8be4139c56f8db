#pragma once

#include "base/text.h"
#include "platform/command_line.h"
#include "screen/console.h"

namespace decolor {

/// The kind of run, chosen from the normalised argument.
enum class RunMode { Help, Directory, ListFile, SingleFile };

/// The argument as the run uses it: leading blanks skipped, trimmed and upper-cased.
Text normaliseArgument(Text commandTail);

/// The kind of run an argument asks for.
RunMode runModeOf(const Text& argument);

/// The whole run for one command tail, with the terminal to hand to the command interpreter of
/// a directory run (nullptr: none). Returns at a normal end; a failure or a break leaves it by a
/// RunError or UserBreak, which only the top of the program catches.
void runDriver(Text commandTail, Console& console, TerminalHandover* terminal);

}  // namespace decolor
