#include "dirmode/parse_leading_number.h"

#include <cmath>
#include <cstddef>

#include "names/upper_case.h"

namespace decolor {
namespace {

// An exponent this large already makes every mantissa overflow or vanish.
constexpr int kExponentLimit = 100000;

// The value of `c` as a digit of `base`, or -1 when it is none.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (upperCaseAsciiByte(c) >= 'A' && upperCaseAsciiByte(c) <= 'F') {
    value = upperCaseAsciiByte(c) - 'A' + 10;
  }
  return value < base ? value : -1;
}

// Reads the text from `pos` on, one character at a time.
struct Reader {
  std::string_view text;
  std::size_t pos;

  // The next character in capitals, or a NUL at the end.
  char peek() const { return pos < text.size() ? upperCaseAsciiByte(text[pos]) : '\0'; }

  // "+" or "-", if one stands here: -1 for "-", else 1.
  int readSign() {
    const char sign = peek();
    if (sign != '+' && sign != '-') return 1;
    ++pos;
    return sign == '-' ? -1 : 1;
  }
};

// "&" numbers: octal, or the base that "H", "O", "Q" or "B" chooses, up to the first non-digit.
double readRadixNumber(Reader reader) {
  int base = 8;
  switch (reader.peek()) {
    case 'H': base = 16; [[fallthrough]];
    case 'O':
    case 'Q': ++reader.pos; break;
    case 'B':
      base = 2;
      ++reader.pos;
      break;
    default: break;
  }
  double value = 0;
  for (; digitValue(reader.peek(), base) >= 0; ++reader.pos) {
    value = value * base + digitValue(reader.peek(), base);
  }
  return value;
}

// A signed decimal with at most one point and an optional exponent. The size field it judges
// holds a few digits, so the digits are simply summed up; a longer text still gives a value.
double readDecimal(Reader reader) {
  const int sign = reader.readSign();
  double value = 0;
  bool anyDigit = false;
  for (; digitValue(reader.peek(), 10) >= 0; ++reader.pos, anyDigit = true) {
    value = value * 10 + digitValue(reader.peek(), 10);
  }
  if (reader.peek() == '.') {
    ++reader.pos;
    for (double place = 10; digitValue(reader.peek(), 10) >= 0; ++reader.pos, place *= 10) {
      value += digitValue(reader.peek(), 10) / place;
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0;
  if (reader.peek() == 'E' || reader.peek() == 'D') {
    ++reader.pos;
    const int exponentSign = reader.readSign();
    if (digitValue(reader.peek(), 10) < 0) return 0;  // an exponent letter needs its digits
    int exponent = 0;
    for (; digitValue(reader.peek(), 10) >= 0; ++reader.pos) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + digitValue(reader.peek(), 10);
    }
    // Zero and infinity stay what they are, which also keeps NaN out.
    if (std::isfinite(value) && value != 0) value *= std::pow(10.0, exponentSign * exponent);
  }
  return sign * value;
}

}  // namespace

double parseLeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (pos < text.size() && text[pos] == '&') return readRadixNumber(Reader{text, pos + 1});
  return readDecimal(Reader{text, pos});
}

}  // namespace decolor
