#include "platform/diagnostic.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/cp437.h"
#include "names/dos_name.h"
#include "platform/standard_output.h"

namespace decolor {
namespace {

// The length of the UTF-8 character that begins `bytes`, or 0 where none does.
std::size_t utf8Length(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes.front());
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  return length != 0 && length <= bytes.size() && isUtf8(bytes.substr(0, length)) ? length : 0;
}

// `bytes` with every C1 control shown as "?", for a terminal, which would act on it: a byte 80h
// to 9Fh that is no part of a UTF-8 character, and the UTF-8 of U+0080 to U+009F.
std::string withoutC1Controls(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto byte = static_cast<unsigned char>(bytes.front());
    const std::size_t length = byte < 0x80 ? 1 : utf8Length(bytes);
    if (length == 0) {
      shown += byte <= 0x9F ? '?' : static_cast<char>(byte);
      bytes.remove_prefix(1);
    } else {
      const bool control =
          length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[1]) <= 0x9F;
      shown += control ? std::string_view("?") : bytes.substr(0, length);
      bytes.remove_prefix(length);
    }
  }
  return shown;
}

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
  std::string bytes = shownLine(line);
  if (standardErrorIsTerminal()) bytes = withoutC1Controls(bytes);
  // No NUL is left to cut the line short.
  std::fprintf(stderr, "%s\n", bytes.c_str());
}

void HeldDiagnostics::holdLine(const Text& line) { hold(shownLine(line) + "\n"); }

void HeldDiagnostics::hold(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), kHeldDiagnosticLimit - held_.size());
  held_.append(bytes.substr(0, kept));
  leftOut_ += bytes.size() - kept;
}

void HeldDiagnostics::writeOut() {
  if (!held_.empty()) {
    // The interpreter wrote them for a pipe, so with the names' bytes as they are.
    if (standardErrorIsTerminal()) held_ = withoutC1Controls(held_);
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
