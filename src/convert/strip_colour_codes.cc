#include "convert/strip_colour_codes.h"

#include <cstring>

namespace decolor {

Text stripColourCodes(const Text& line) {
  Text result;
  result.reserve(line.size());
  const char* next = line.data();
  const char* const end = next + line.size();
  while (next < end) {
    const auto* opening = static_cast<const char*>(std::memchr(next, '@', end - next));
    if (opening == nullptr) {
      result.append(next, end);
      break;
    }
    result.append(next, opening);
    const auto* closing =
        static_cast<const char*>(std::memchr(opening + 1, '@', end - opening - 1));
    if (closing == nullptr) break;
    next = closing + 1;
  }
  return result;
}

}  // namespace decolor
