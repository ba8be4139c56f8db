#include "names/upper_case.h"

namespace decolor {

bool upperCaseAsciiInPlace(std::span<char> bytes) {
  // The bytes' bits gathered, to be tested once at the end.
  unsigned bits = 0;
  for (char& byte : bytes) {
    bits |= static_cast<unsigned char>(byte);
    byte = upperCaseAsciiByte(byte);
  }
  return (bits & 0x80) == 0;
}

Text upperCaseAscii(Text text) {
  upperCaseAsciiInPlace(text);
  return text;
}

std::uint8_t upperCaseByte(std::uint8_t byte) {
  if (byte < 0x80) return static_cast<std::uint8_t>(upperCaseAsciiByte(static_cast<char>(byte)));
  switch (byte) {
    case 132: return 142;  // ä Ä
    case 148: return 153;  // ö Ö
    case 129: return 154;  // ü Ü
    case 130: return 144;  // é É
    case 164: return 165;  // ñ Ñ
    case 134: return 143;  // å Å
    case 135: return 128;  // ç Ç
    default: return byte;
  }
}

}  // namespace decolor
