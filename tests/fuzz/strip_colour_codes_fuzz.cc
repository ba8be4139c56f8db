// Any line through stripColourCodes against the plain statement of the rule.
#include <cstddef>
#include <cstdint>

#include "convert/strip_colour_codes.h"
#include "fuzz_support.h"

namespace decolor {
namespace {

// The "@" bytes, taken from the left, alternately open and close a span; the markers and all
// that lies between an opening and its closing marker go, and an opening marker without a
// closing one takes the rest of the line. Every other byte stays, in order.
Text withoutMarkedSpans(const Text& line) {
  Text kept;
  bool inSpan = false;
  for (const char byte : line) {
    if (byte == '@') {
      inSpan = !inSpan;
    } else if (!inSpan) {
      kept += byte;
    }
  }
  return kept;
}

}  // namespace
}  // namespace decolor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace decolor;
  const Text line(reinterpret_cast<const char*>(data), size);
  const Text stripped = stripColourCodes(line);
  const Text expected = withoutMarkedSpans(line);
  if (stripped != expected) {
    fuzz::mismatch("stripColourCodes(" + fuzz::printable(line) + ") gave " +
                   fuzz::printable(stripped) + ", the rule gives " + fuzz::printable(expected));
  }
  return 0;
}
