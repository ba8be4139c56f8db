#include "convert/output_name.h"

#include <algorithm>

#include "platform/name_form.h"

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
  const Text stem = Text("@").append(name, 0, dot);
  const Text extension = dot == Text::npos ? Text() : name.substr(dot);
  Text::size_type length = std::min(stem.size(), kStemLength);
  // A UTF-8 part is cut before a character that does not fit whole, so that it stays UTF-8; each
  // part of a path is UTF-8 or CP437 on its own. Byte `length` of the stem is byte `length - 1`
  // of the name.
  if (length < stem.size() && isUtf8Continuation(stem[length]) &&
      isUtf8Name(partAround(name, length - 1))) {
    while (isUtf8Continuation(stem[length])) --length;
  }
  return stem.substr(0, length) + extension;
}

}  // namespace decolor
