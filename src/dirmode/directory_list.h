#pragma once

#include "base/text.h"
#include "platform/command_line.h"

namespace decolor {

/// Makes the list of the current directory's files to convert from a DIR listing that the
/// command interpreter writes into "ZZZZ.ZZZ", deletes the listing, and gives back the list's
/// name, "ZZZZ.DAT". `terminal` is handed to the interpreter while it runs (nullptr: none).
Text buildDirectoryList(TerminalHandover* terminal);

}  // namespace decolor
