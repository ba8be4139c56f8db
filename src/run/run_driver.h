#pragma once

#include <optional>

#include "base/text.h"
#include "platform/command_line.h"
#include "platform/volume.h"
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

/// A run as its command tail asks for it, chosen before the terminal is taken.
struct RunChoice {
  Text argument;  ///< normalised
  RunMode mode;
  bool bySwitch;  ///< asked for by a switch (--help, --version), not by the argument's form
};

/// Normalises the command tail and chooses its run. A switch counts only when no file is named
/// like it (in `volume`, the run's): the tail is one file name by design.
RunChoice chooseRun(Volume& volume, Text commandTail);

/// Whether the run leaves the terminal alone: a switch's run (help, version) while standard
/// output is no terminal writes its text there only, as other tools' help goes to a pager or a
/// file. A run with no argument shows its help screen all the same.
bool leavesTerminalAlone(const RunChoice& run);

/// The whole run as chosen, on the files of `volume`, with the terminal to hand to the command
/// interpreter of a directory run (nullptr: none, and a help run writes its screen to standard
/// output). Returns at a normal end; a failure or a break leaves it by a RunError or UserBreak,
/// which only the top of the program catches.
void runDriver(Volume& volume, RunChoice run, Console& console, TerminalHandover* terminal);

}  // namespace decolor
