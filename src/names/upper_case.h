#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// The capital of an ASCII letter a-z; every other byte is its own: how the file services hand
/// names over, and how words of a listing or a command are compared.
constexpr char upperCaseAsciiByte(char byte) {
  // Here, to be inlined: names are cased byte by byte several times for every file.
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

/// A text (or host string) with only the letters a to z in capitals, as the file services hand
/// names over.
Text upperCaseAscii(Text text);

/// upperCaseAscii on bytes in place, telling whether every byte is ASCII, which reads the same in
/// every encoding: a name is cased and checked in one pass.
bool upperCaseAsciiInPlace(std::span<char> bytes);

/// A name with a-z in capitals (upperCaseAsciiInPlace) and whether it is all ASCII, whose
/// capitals are then also the form it is matched in without regard to case: a copy's name is
/// cased once, and shown, resolved and matched on disk in those capitals.
struct CasedName {
  std::string_view capitals;
  bool ascii = false;
};

/// The capital of a CP437 byte: a-z and the seven accented lower-case letters the DOS
/// upper-casing knows; every other byte is its own capital.
std::uint8_t upperCaseByte(std::uint8_t byte);

}  // namespace decolor
