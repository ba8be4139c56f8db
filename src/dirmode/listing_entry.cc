#include "dirmode/listing_entry.h"

#include <algorithm>
#include <array>
#include <optional>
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isExcluded(std::string_view extension) {
  return std::ranges::find(kExcludedExtensions, extension) != kExcludedExtensions.end();
}

// A size field that holds one number alone, not all zeros: digits, perhaps grouped in threes by
// commas (1,200), nothing before or between them but that.
bool isOnePositiveNumber(std::string_view field) {
  const std::size_t firstComma = field.find(',');
  const std::size_t lead = std::min(firstComma, field.size());
  if (lead == 0 || (firstComma != std::string_view::npos && lead > 3)) return false;
  for (std::size_t at = 0; at < field.size(); ++at) {
    const bool separator = at >= lead && (at - lead) % 4 == 0;
    if (separator ? field[at] != ',' : !isDigit(field[at])) return false;
  }
  return (field.size() - lead) % 4 == 0 && field.find_first_not_of("0,") != std::string_view::npos;
}

// The size of a file, by its last two positions (20 and 21) as DOS readers take a listing, or,
// when they read 0, by the whole size field (13 to 21) if it is one number ending in column 21:
// the two positions alone would skip every file whose size ends in "00", and a field that holds
// anything else before them keeps the DOS reading.
bool hasSizeMark(std::string_view line) {
  return parseLeadingNumber(line.substr(19, 2)) > 0 ||
         (line.size() > 20 && isDigit(line[20]) && isOnePositiveNumber(columns(line, 13, 21)));
}

}  // namespace

std::optional<Text> listingEntry(std::string_view line) {
  if (line.size() < kShortestEntry || !hasSizeMark(line)) return std::nullopt;
  if (columns(line, 1, 1).empty()) return std::nullopt;  // header and summary lines
  const std::string_view extension = columns(line, 10, 12);
  if (isExcluded(extension)) return std::nullopt;
  return Text(columns(line, 1, 8)).append(".").append(extension);
}

}  // namespace decolor
