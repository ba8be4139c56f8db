#include "dirmode/listing_entry.h"

#include <array>
#include <string_view>

#include "base/trim_blanks.h"
#include "dirmode/parse_leading_number.h"

namespace decolor {
namespace {

// Program files and archives are never converted; DIR gives extensions in capitals, so the
// comparison stays exact.
constexpr std::array<std::string_view, 4> kExcludedExtensions = {"EXE", "COM", "ZIP", "ARC"};

// An entry's size ends in column 21, so a shorter line can hold no size worth reading.
constexpr std::size_t kShortestEntry = 20;

// Columns `first` to `last` (from 1) as far as the line reaches, trimmed: a view into the line,
// which is read in place.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  return withoutBlanks(first <= line.size() ? line.substr(first - 1, last - first + 1)
                                            : std::string_view());
}

// The size of a file, by its last two positions (20 and 21) as DOS readers take a listing, or by
// the whole size field (13 to 21): the two positions alone would skip every file whose size ends
// in "00", and a listing that holds text before them keeps the DOS reading.
bool hasSizeMark(std::string_view line) {
  return parseLeadingNumber(line.substr(19, 2)) > 0 ||
         parseLeadingNumber(columns(line, 13, 21)) > 0;
}

}  // namespace

std::optional<Text> listingEntry(std::string_view line) {
  if (line.size() < kShortestEntry || !hasSizeMark(line)) return std::nullopt;
  if (columns(line, 1, 1).empty()) return std::nullopt;  // header and summary lines
  const std::string_view extension = columns(line, 10, 12);
  for (std::string_view excluded : kExcludedExtensions) {
    if (extension == excluded) return std::nullopt;
  }
  Text entry(columns(line, 1, 8));
  entry.push_back('.');
  entry.append(extension);
  return entry;
}

}  // namespace decolor
