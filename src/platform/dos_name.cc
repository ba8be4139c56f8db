#include "platform/dos_name.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/cp437.h"

namespace decolor {
namespace {

// The accented lower-case letters that DOS upper-cases, as CP437 bytes: ä ö ü é ñ å ç.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 7> kAccentedCapitals = {{
    {132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128},
}};

char32_t foldCodePoint(char32_t codePoint) {
  if (codePoint >= U'a' && codePoint <= U'z') return codePoint - (U'a' - U'A');
  for (const auto& [lower, upper] : kAccentedCapitals) {
    if (codePoint == cp437ToUnicode(lower)) return cp437ToUnicode(upper);
  }
  return codePoint;
}

}  // namespace

std::string hostNameBytes(const Text& name) {
  if (decodeUtf8(name)) return name;
  std::string host;
  for (const char byte : name) {
    const auto code = static_cast<std::uint8_t>(byte);
    // Control bytes keep their value: their CP437 glyphs are screen pictures, not name letters.
    if (code < 0x80) {
      host.push_back(byte);
    } else {
      appendUtf8(host, cp437ToUnicode(code));
    }
  }
  return host;
}

std::string foldHostName(std::string_view hostName) {
  std::string folded;
  if (const auto codePoints = decodeUtf8(hostName)) {
    for (const char32_t codePoint : *codePoints) appendUtf8(folded, foldCodePoint(codePoint));
    return folded;
  }
  // Not UTF-8: only the ASCII letters can be compared.
  for (const char byte : hostName) {
    folded.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - ('a' - 'A')) : byte);
  }
  return folded;
}

}  // namespace decolor
