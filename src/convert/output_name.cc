#include "convert/output_name.h"

#include <algorithm>

#include "platform/dos_name.h"

namespace decolor {

Text makeOutputName(const Text& name) {
  // A DOS name part holds 8 bytes; the "@" takes one of them.
  constexpr Text::size_type kStemLength = 8;
  const auto dot = name.find('.');
  const Text stem = Text("@").append(name, 0, dot);
  const Text extension = dot == Text::npos ? Text() : name.substr(dot);
  Text::size_type length = std::min(stem.size(), kStemLength);
  // A UTF-8 name is cut before a character that does not fit whole, so that it stays UTF-8.
  if (isUtf8Name(name)) {
    while (length < stem.size() && (static_cast<unsigned char>(stem[length]) & 0xC0) == 0x80) {
      --length;
    }
  }
  return stem.substr(0, length) + extension;
}

}  // namespace decolor
