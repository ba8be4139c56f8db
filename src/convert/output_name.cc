#include "convert/output_name.h"

namespace decolor {

Text makeOutputName(const Text& name) {
  // A DOS name part holds 8 bytes; the "@" takes one of them.
  constexpr Text::size_type kStemLength = 8;
  const auto dot = name.find('.');
  const Text stem = Text("@").append(name, 0, dot);
  const Text extension = dot == Text::npos ? Text() : name.substr(dot);
  return stem.substr(0, kStemLength) + extension;
}

}  // namespace decolor
