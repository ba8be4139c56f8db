#include "platform/dos_name.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/upper_case.h"
#include "platform/cp437.h"

namespace decolor {
namespace {

// The capital of a name letter as DOS matches it; code points without a CP437 form stay.
char32_t foldCodePoint(char32_t codePoint) {
  if (codePoint < 0x80) return upperCaseByte(static_cast<std::uint8_t>(codePoint));
  const std::optional<std::uint8_t> byte = unicodeToCp437(codePoint);
  return byte ? cp437ToUnicode(upperCaseByte(*byte)) : codePoint;
}

}  // namespace

bool isUtf8Name(const Text& name) { return isUtf8(name); }

std::string hostNameBytes(const Text& name) {
  if (isUtf8Name(name)) return name;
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

std::vector<std::string> splitNameParts(const std::string& hostName) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= hostName.size(); ++at) {
    if (at < hostName.size() && hostName[at] != '/' && hostName[at] != '\\') continue;
    if (at > start) parts.emplace_back(hostName, start, at - start);
    start = at + 1;
  }
  return parts;
}

bool dropEmptyExtension(std::string& part) {
  if (part == "." || part == "..") return true;
  if (part.ends_with("..")) return false;
  if (part.back() == '.') part.pop_back();
  return true;
}

Text upperCaseName(Text name) {
  return isUtf8Name(name) ? upperCaseAscii(std::move(name)) : upperCase(std::move(name));
}

std::string foldHostName(std::string_view hostName) {
  // Most names are ASCII, whose bytes fold alone: a directory's names are folded when it is read.
  if (std::ranges::all_of(hostName,
                          [](char byte) { return static_cast<std::uint8_t>(byte) < 0x80; })) {
    return upperCaseAscii(std::string(hostName));
  }
  std::string folded;
  if (const auto codePoints = decodeUtf8(hostName)) {
    for (const char32_t codePoint : *codePoints) appendUtf8(folded, foldCodePoint(codePoint));
    return folded;
  }
  // Not UTF-8: only the ASCII letters can be compared.
  for (const char byte : hostName) {
    const auto code = static_cast<std::uint8_t>(byte);
    folded.push_back(code < 0x80 ? static_cast<char>(upperCaseByte(code)) : byte);
  }
  return folded;
}

}  // namespace decolor
