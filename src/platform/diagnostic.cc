#include "platform/diagnostic.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "names/dos_name.h"

namespace decolor {
namespace {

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

void HeldDiagnostics::holdLine(const Text& line) { hold(shownLine(line) + "\n"); }

void HeldDiagnostics::hold(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), kHeldDiagnosticLimit - held_.size());
  held_.append(bytes.substr(0, kept));
  leftOut_ += bytes.size() - kept;
}

void HeldDiagnostics::writeOut() {
  if (!held_.empty()) {
    std::fwrite(held_.data(), 1, held_.size(), stderr);
    if (held_.back() != '\n') std::fputc('\n', stderr);
  }
  if (leftOut_ > 0) {
    std::fprintf(stderr, "decolor: %zu more bytes of the command interpreter's messages left out\n",
                 leftOut_);
  }
  std::fflush(stderr);
  held_.clear();
  leftOut_ = 0;
}

}  // namespace decolor
