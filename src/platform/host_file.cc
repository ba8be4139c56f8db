#include "platform/host_file.h"

#include <cstring>
#include <string>

namespace decolor {

void HostFile::writeLine(std::string_view text) {
  // One write of one piece, from a buffer kept between lines: the kernel takes it for less than
  // the same bytes gathered by writev.
  static std::string line;
  const std::size_t size = text.size() + 2;
  if (line.size() < size) line.resize(size);
  std::memcpy(line.data(), text.data(), text.size());
  line[size - 2] = '\r';
  line[size - 1] = '\n';
  write({line.data(), size});
}

}  // namespace decolor
