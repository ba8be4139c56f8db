#include "names/output_name.h"

#include <algorithm>

#include "base/cp437.h"

namespace decolor {
namespace {

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The part of `name` between the separators around byte `at`, which is no separator.
Text partAround(const Text& name, Text::size_type at) {
  const auto separator = name.find_last_of("/\\", at);
  const Text::size_type start = separator == Text::npos ? 0 : separator + 1;
  const Text::size_type end = std::min(name.find_first_of("/\\", at), name.size());
  return name.substr(start, end - start);
}

}  // namespace

Text makeOutputName(const Text& name) {
  // A DOS name part holds 8 bytes; the "@" takes one of them.
  constexpr Text::size_type kStemLength = 8;
  const auto dot = name.find('.');
  // The bytes of the name before its dot, and how many of them fit after the "@".
  const Text::size_type stemBytes = std::min(dot, name.size());
  Text::size_type kept = std::min(stemBytes, kStemLength - 1);
  // A UTF-8 part is cut before a character that does not fit whole, so that it stays UTF-8; each
  // part of a path is UTF-8 or CP437 on its own.
  if (kept < stemBytes && isUtf8Continuation(name[kept]) && isUtf8(partAround(name, kept))) {
    while (isUtf8Continuation(name[kept])) --kept;
  }
  // Made in one piece: a copy's name is made for every file of a run.
  Text copyName;
  copyName.reserve(1 + kept + (dot == Text::npos ? 0 : name.size() - dot));
  copyName.push_back('@');
  copyName.append(name, 0, kept);
  if (dot != Text::npos) copyName.append(name, dot);
  return copyName;
}

}  // namespace decolor
