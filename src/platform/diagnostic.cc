#include "platform/diagnostic.h"

#include <cstdio>
#include <string>

#include "platform/dos_name.h"

namespace decolor {

void writeDiagnosticLine(const Text& line) {
  Text shown = line;
  for (char& byte : shown) {
    if (static_cast<unsigned char>(byte) < 32 || byte == 127) byte = '?';
  }
  const std::string host = hostNameBytes(shown) + "\n";
  std::fwrite(host.data(), 1, host.size(), stderr);
}

}  // namespace decolor
