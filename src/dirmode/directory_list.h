#pragma once

#include "platform/command_line.h"

namespace decolor {

/// Makes "ZZZZ.DAT", the list of the current directory's files to convert, from a DIR listing
/// that the command interpreter writes into "ZZZZ.ZZZ"; the listing is deleted afterwards.
void buildDirectoryList(TerminalHandover& terminal);

}  // namespace decolor
