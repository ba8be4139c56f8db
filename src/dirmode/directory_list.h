#pragma once

#include "base/text.h"
#include "platform/command_line.h"
#include "platform/host_file.h"

namespace decolor {

/// The list a directory run made: its name, and which file it is, so that the run reads back
/// this very list and nothing put in its place.
struct DirectoryList {
  Text name;
  FileIdentity written;
};

/// Makes the list of the current directory's files to convert from a DIR listing that the
/// command interpreter writes into "ZZZZ.ZZZ", deletes the listing, and gives back the list,
/// "ZZZZ.DAT", both files of `volume`. `terminal` is handed to the interpreter while it runs
/// (nullptr: none).
DirectoryList buildDirectoryList(Volume& volume, TerminalHandover* terminal);

}  // namespace decolor
