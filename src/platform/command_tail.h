#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// The command tail DOS would pass, from the host's own form of it: on POSIX the words after the
/// program's name joined with one blank; on Windows the text after the program's name in the
/// process's command line in UTF-8 (`argc` and `argv` unused there); see typedTail.
Text commandTail(int argc, char** argv);

/// The tail in the bytes it was typed in, unconverted, so that the names in it reach the file
/// system as the user gave them. A tail longer than the longest text raises 15.
Text typedTail(const std::string& typed);

/// The text after the program's name in a Windows command line: the name ends at the closing
/// quote when it begins with one, else at the first blank or tab; the rest is kept as it is.
std::string_view textAfterProgramName(std::string_view commandLine);

}  // namespace decolor
