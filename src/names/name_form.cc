#include "names/name_form.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/cp437.h"
#include "names/upper_case.h"

namespace decolor {
namespace {

// The accented letters of the capitals table all lie in U+00C0-U+00FF, which UTF-8 writes as C3h
// and a second byte: the second byte of each code point's capital there, taken from the table so
// that both encodings upper-case the same letters.
char upperCaseAfterC3(char second) {
  static const std::array<char, 64> capitals = [] {
    std::array<char, 64> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
      table[index] = static_cast<char>(0x80 | index);
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const auto lower = static_cast<std::uint8_t>(byte);
      const std::uint8_t upper = upperCaseByte(lower);
      if (upper != lower) {
        table[cp437ToUnicode(lower) - 0xC0] =
            static_cast<char>(0x80 | (cp437ToUnicode(upper) - 0xC0));
      }
    }
    return table;
  }();
  return capitals[static_cast<std::uint8_t>(second) & 0x3F];
}

void upperCasePart(char* part, std::size_t size) {
  if (!isUtf8(std::string_view(part, size))) {
    for (std::size_t at = 0; at < size; ++at) {
      part[at] = static_cast<char>(upperCaseByte(static_cast<std::uint8_t>(part[at])));
    }
    return;
  }
  for (std::size_t at = 0; at < size; ++at) {
    // Valid UTF-8: C3h is always followed by its second byte.
    if (part[at] == '\xC3') {
      ++at;
      part[at] = upperCaseAfterC3(part[at]);
    } else {
      part[at] = upperCaseAsciiByte(part[at]);
    }
  }
}

}  // namespace

std::string upperCaseName(std::string_view name) {
  std::string upper(name);
  for (std::size_t start = 0; start <= upper.size();) {
    const std::size_t end = std::min(upper.find_first_of("/\\", start), upper.size());
    upperCasePart(upper.data() + start, end - start);
    start = end + 1;
  }
  return upper;
}

Text screenName(const Text& name) { return cp437FromUtf8(name).value_or(name); }

}  // namespace decolor
