#pragma once

#include <cstdio>
#include <string>

namespace decolor::testing {

// Numbered lines let a test tell from a copy how far a run got and that it ends on a whole line.

/// Line `number` of a numbered display file: "STEM 0042@0F@x" and CR LF.
inline std::string numberedSourceLine(int number, const std::string& stem, int digits = 4) {
  char digitsText[16];
  std::snprintf(digitsText, sizeof digitsText, "%0*d", digits, number);
  return stem + " " + digitsText + "@0F@x\r\n";
}

/// Line `number` of its copy: "STEM 0042x" and CR LF.
inline std::string numberedCopyLine(int number, const std::string& stem, int digits = 4) {
  std::string line = numberedSourceLine(number, stem, digits);
  return line.erase(stem.size() + 1 + digits, 4);
}

/// The first `lines` lines of a numbered display file.
inline std::string numberedSource(int lines, const std::string& stem, int digits = 4) {
  std::string text;
  for (int number = 1; number <= lines; ++number) text += numberedSourceLine(number, stem, digits);
  return text;
}

/// The first `lines` lines of its copy.
inline std::string numberedCopy(int lines, const std::string& stem, int digits = 4) {
  std::string text;
  for (int number = 1; number <= lines; ++number) text += numberedCopyLine(number, stem, digits);
  return text;
}

}  // namespace decolor::testing
