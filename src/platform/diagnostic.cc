#include "platform/diagnostic.h"

#include <cstdio>

#include "platform/dos_name.h"

namespace decolor {

void writeDiagnosticLine(const Text& line) {
  Text shown = line;
  for (char& byte : shown) {
    if (static_cast<unsigned char>(byte) < 32 || byte == 127) byte = '?';
  }
  // No NUL is left to cut the line short.
  std::fprintf(stderr, "%s\n", hostNameBytes(shown).c_str());
}

}  // namespace decolor
