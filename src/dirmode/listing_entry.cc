#include "dirmode/listing_entry.h"

#include <array>
#include <string_view>

#include "dirmode/parse_leading_number.h"
#include "base/trim_blanks.h"

namespace decolor {
namespace {

// Program files and archives are never converted; DIR gives extensions in capitals, so the
// comparison stays exact.
constexpr std::array<std::string_view, 4> kExcludedExtensions = {"EXE", "COM", "ZIP", "ARC"};

// An entry's size ends in column 21, so a shorter line can hold no size worth reading.
constexpr std::size_t kShortestEntry = 20;

// Columns `first` to `last` (from 1) as far as the line reaches, trimmed.
Text columns(const Text& line, std::size_t first, std::size_t last) {
  Text field = first <= line.size() ? line.substr(first - 1, last - first + 1) : Text();
  trimBlanks(field);
  return field;
}

}  // namespace

std::optional<Text> listingEntry(const Text& line) {
  // The whole size field is read: reading only its last two digits would skip every file
  // whose size ends in "00".
  if (line.size() < kShortestEntry || parseLeadingNumber(columns(line, 13, 21)) <= 0) {
    return std::nullopt;
  }
  if (columns(line, 1, 1).empty()) return std::nullopt;  // header and summary lines
  Text extension = columns(line, 10, 12);
  for (std::string_view excluded : kExcludedExtensions) {
    if (extension == excluded) return std::nullopt;
  }
  return columns(line, 1, 8) + "." + extension;
}

}  // namespace decolor
