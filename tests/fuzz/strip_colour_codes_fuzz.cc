// Any line through stripColourCodes against the plain statement of the rule.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/strip_colour_codes.h"
#include "fuzz_support.h"
#include "marked_spans.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace decolor;
  const Text line(reinterpret_cast<const char*>(data), size);
  // Into room of exactly the line's size, as little as it may be given.
  std::vector<char> room(size);
  const Text stripped(stripColourCodes(line, room));
  const Text expected = testing::keepOutsideSpans(line);
  if (stripped != expected) {
    fuzz::mismatch("stripColourCodes(" + fuzz::printable(line) + ") gave " +
                   fuzz::printable(stripped) + ", the rule gives " + fuzz::printable(expected));
  }
  return 0;
}
