// parseLeadingNumber: every text of up to two characters (all of them at start, then whatever
// the fuzzer makes) against the reading rules; longer texts, up to the longest text, must give
// a value, never NaN, that leading blanks do not change, in bounded time.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "dirmode/parse_leading_number.h"
#include "fuzz_support.h"

namespace decolor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a text of at most two characters, by the reading rules.
double shortTextValue(std::string_view text) {
  // Blanks, tabs and line feeds at the start are skipped.
  while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\n'))
    text.remove_prefix(1);
  // "&" numbers: with one character after it, an octal digit is the value; a base letter leaves
  // no room for a digit, and anything else gives 0.
  if (!text.empty() && text[0] == '&')
    return text.size() == 2 && text[1] >= '0' && text[1] <= '7' ? text[1] - '0' : 0;
  // An optional sign, then decimal digits with at most one point.
  double sign = 1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    if (text[0] == '-') sign = -1;
    text.remove_prefix(1);
  }
  double value = 0;
  double place = 1;
  bool anyDigit = false;
  bool afterPoint = false;
  for (; !text.empty(); text.remove_prefix(1)) {
    if (isDigit(text[0])) {
      anyDigit = true;
      if (afterPoint) {
        place *= 10;
        value += (text[0] - '0') / place;
      } else {
        value = value * 10 + (text[0] - '0');
      }
    } else if (text[0] == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  // An exponent letter right after the digits needs exponent digits, and two characters leave
  // no room for them: the whole value is 0.
  if (!text.empty() && std::string_view("EeDd").find(text[0]) != std::string_view::npos) return 0;
  return sign * value;
}

void checkShortText(const Text& text) {
  const double value = parseLeadingNumber(text);
  const double expected = shortTextValue(text);
  if (value != expected) {
    fuzz::mismatch("parseLeadingNumber(" + fuzz::printable(text) + ") gave " +
                   std::to_string(value) + ", the rules give " + std::to_string(expected));
  }
}

void checkLongText(const Text& text) {
  const double value = parseLeadingNumber(text);
  if (std::isnan(value)) fuzz::mismatch("parseLeadingNumber(" + fuzz::printable(text) + ") is NaN");
  for (const char blank : {' ', '\t', '\n'}) {
    const double after = parseLeadingNumber(blank + text);
    if (after != value) {
      fuzz::mismatch("a leading " + fuzz::printable(std::string(1, blank)) +
                     " changed parseLeadingNumber(" + fuzz::printable(text) + ") from " +
                     std::to_string(value) + " to " + std::to_string(after));
    }
  }
}

// The table of two-character texts, so the reference itself is known to read the rules right.
void checkReferenceAgainstTable() {
  const struct {
    std::string_view text;
    double value;
  } table[] = {{"07", 7}, {" 5", 5},   {"5 ", 5}, {"10", 10}, {"00", 0},
               {"  ", 0}, {"", 0},     {"R>", 0}, {"-1", -1}, {"1-", 1},
               {"+5", 5}, {".5", 0.5}, {"5E", 0}, {"&7", 7},  {"&H", 0}};
  for (const auto& row : table) {
    if (shortTextValue(row.text) != row.value) {
      fuzz::mismatch("the reference reads " + fuzz::printable(row.text) + " as " +
                     std::to_string(shortTextValue(row.text)));
    }
  }
}

}  // namespace
}  // namespace decolor

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace decolor;
  checkReferenceAgainstTable();
  checkShortText("");
  for (int first = 0; first < 256; ++first) {
    checkShortText(Text(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second) {
      checkShortText(Text{static_cast<char>(first), static_cast<char>(second)});
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace decolor;
  const Text text(reinterpret_cast<const char*>(data), size);
  if (size <= 2) {
    checkShortText(text);
  } else {
    checkLongText(text);
  }
  return 0;
}
