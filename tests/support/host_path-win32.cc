/*
 * Turns UTF-8 names into Windows paths.
 */
#include "names/wide_text-win32.h"
#include "scratch_directory.h"

namespace decolor::testing {

// Passed directly, `name` would be decoded in the ANSI code page.
std::filesystem::path hostPath(const std::string& name) { return wideFromUtf8(name); }

}  // namespace decolor::testing
