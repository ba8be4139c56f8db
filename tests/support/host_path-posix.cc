/*
 * Turns a name into a path with its bytes unchanged.
 */
#include "scratch_directory.h"

namespace decolor::testing {

std::filesystem::path hostPath(const std::string& name) { return name; }

}  // namespace decolor::testing
