#include "dirmode/parse_leading_number.h"

#include <cmath>
#include <cstddef>

namespace decolor {
namespace {

// Digits past this many add nothing a double can hold; they only move the decimal point.
constexpr int kSignificantDigits = 20;
// An exponent this large already makes every mantissa overflow or vanish.
constexpr long kExponentLimit = 100000;

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The value of `c` as a digit of `base`, or -1 when it is none.
int digitValue(char c, int base) {
  int value = -1;
  if (isDecimalDigit(c)) {
    value = c - '0';
  } else if (upper(c) >= 'A' && upper(c) <= 'F') {
    value = upper(c) - 'A' + 10;
  }
  return value < base ? value : -1;
}

// "&" numbers: the digits of the chosen base up to the first other character.
double parseRadixNumber(const Text& text, std::size_t pos) {
  int base = 8;
  if (pos < text.size()) {
    switch (upper(text[pos])) {
      case 'H':
        base = 16;
        ++pos;
        break;
      case 'O':
      case 'Q': ++pos; break;
      case 'B':
        base = 2;
        ++pos;
        break;
      default: break;
    }
  }
  double value = 0;
  for (; pos < text.size() && digitValue(text[pos], base) >= 0; ++pos) {
    value = value * base + digitValue(text[pos], base);
  }
  return value;
}

// A signed decimal with at most one point: the first significant digits go into the
// mantissa, the power of ten the others stand for goes into the scale.
struct DecimalReader {
  const Text& text;
  std::size_t pos;
  double mantissa = 0;
  int kept = 0;
  long scale = 0;
  bool anyDigit = false;

  bool at(char c) const { return pos < text.size() && text[pos] == c; }

  // Reads an optional sign; false when it was "-".
  bool readSign() {
    bool negative = at('-');
    if (at('+') || at('-')) ++pos;
    return !negative;
  }

  void readDigits(bool fraction) {
    for (; pos < text.size() && isDecimalDigit(text[pos]); ++pos) {
      anyDigit = true;
      if (kept < kSignificantDigits) {
        mantissa = mantissa * 10 + (text[pos] - '0');
        if (mantissa != 0) ++kept;
        if (fraction) --scale;
      } else if (!fraction) {
        ++scale;
      }
    }
  }

  // The exponent after "E" or "D"; false when no digit of it follows.
  bool readExponent() {
    ++pos;
    bool positive = readSign();
    long exponent = 0;
    bool valid = false;
    for (; pos < text.size() && isDecimalDigit(text[pos]); ++pos) {
      valid = true;
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[pos] - '0');
    }
    scale += positive ? exponent : -exponent;
    return valid;
  }

  double read() {
    bool positive = readSign();
    readDigits(false);
    if (at('.')) {
      ++pos;
      readDigits(true);
    }
    if (!anyDigit) return 0;
    if (pos < text.size() && (upper(text[pos]) == 'E' || upper(text[pos]) == 'D') &&
        !readExponent()) {
      return 0;
    }
    double value = 0;
    if (mantissa != 0) {
      value = scale < 0 ? mantissa / std::pow(10.0, static_cast<double>(-scale))
                        : mantissa * std::pow(10.0, static_cast<double>(scale));
    }
    return positive ? value : -value;
  }
};

}  // namespace

double parseLeadingNumber(const Text& text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n')) ++pos;
  if (pos < text.size() && text[pos] == '&') return parseRadixNumber(text, pos + 1);
  return DecimalReader{text, pos}.read();
}

}  // namespace decolor
