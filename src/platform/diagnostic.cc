#include "platform/diagnostic.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "names/dos_name.h"

namespace decolor {
namespace {

std::string held;
std::size_t leftOut = 0;

// The line as standard error shows it: control bytes as "?", in the host's bytes.
std::string shownLine(const Text& line) {
  Text shown = line;
  for (char& byte : shown) {
    if (static_cast<unsigned char>(byte) < 32 || byte == 127) byte = '?';
  }
  return hostNameBytes(shown);
}

}  // namespace

void writeDiagnosticLine(const Text& line) {
  // No NUL is left to cut the line short.
  std::fprintf(stderr, "%s\n", shownLine(line).c_str());
}

void holdDiagnosticLine(const Text& line) { holdDiagnosticBytes(shownLine(line) + "\n"); }

void holdDiagnosticBytes(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), kHeldDiagnosticLimit - held.size());
  held.append(bytes.substr(0, kept));
  leftOut += bytes.size() - kept;
}

void writeHeldDiagnostics() {
  if (!held.empty()) {
    std::fwrite(held.data(), 1, held.size(), stderr);
    if (held.back() != '\n') std::fputc('\n', stderr);
  }
  if (leftOut > 0) {
    std::fprintf(stderr, "decolor: %zu more bytes of the command interpreter's messages left out\n",
                 leftOut);
  }
  std::fflush(stderr);
  held.clear();
  leftOut = 0;
}

}  // namespace decolor
