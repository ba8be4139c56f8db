#include <windows.h>

#include "names/wide_text-win32.h"
#include "platform/command_tail.h"

namespace decolor {

// Windows hands a program its command line whole, as DOS did; the C library's word splitting
// would lose the blanks and quotes that DOS passes on.
Text commandTail(int, char**) {
  return typedTail(std::string(textAfterProgramName(utf8FromWide(GetCommandLineW()))));
}

}  // namespace decolor
