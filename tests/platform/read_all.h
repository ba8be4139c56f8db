#pragma once

#include <string>

#include "platform/host_file.h"

namespace decolor::testing {

/// Everything left in `file`, read in blocks of a few bytes so that a file takes several.
inline std::string readAll(HostFile& file) {
  std::string bytes;
  char block[7];
  while (const std::size_t count = file.readBlock(block, sizeof block)) {
    bytes.append(block, count);
  }
  return bytes;
}

}  // namespace decolor::testing
