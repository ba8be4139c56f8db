#pragma once

#include <optional>

#include "base/text.h"
#include "platform/command_line.h"
#include "screen/console.h"

namespace decolor {

/// The kind of run, chosen from the normalised argument.
enum class RunMode { Help, Version, Directory, ListFile, SingleFile };

/// The argument as the run uses it: leading blanks skipped, trimmed and upper-cased.
Text normaliseArgument(Text commandTail);

/// The kind of run an argument asks for.
RunMode runModeOf(const Text& argument);

/// The run a switch asks for when the whole argument is one, in any letter case: --help, -h, -?
/// and /? the help, --version the version. The tail is one file name by design, so the run is
/// the switch's only when no file has that name.
std::optional<RunMode> switchRunOf(const Text& argument);

/// The whole run for one command tail, with the terminal to hand to the command interpreter of
/// a directory run (nullptr: none, and a help run writes its screen to standard output). Returns at
/// a normal end; a failure or a break leaves it by a RunError or UserBreak, which only the top of
/// the program catches.
void runDriver(Text commandTail, Console& console, TerminalHandover* terminal);

}  // namespace decolor
