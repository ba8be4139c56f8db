#include "convert/strip_colour_codes.h"

#include <cstring>

namespace decolor {

Text stripColourCodes(Text line) {
  // The result is never longer than the line, so it is built in the line's own storage.
  char* kept = line.data();
  const char* next = line.data();
  const char* const end = next + line.size();
  while (next < end) {
    const auto* opening = static_cast<const char*>(std::memchr(next, '@', end - next));
    const char* const plainEnd = opening == nullptr ? end : opening;
    // Up to the first span the kept bytes are already in place.
    if (kept != next) std::memmove(kept, next, plainEnd - next);
    kept += plainEnd - next;
    if (opening == nullptr) break;
    const auto* closing =
        static_cast<const char*>(std::memchr(opening + 1, '@', end - opening - 1));
    if (closing == nullptr) break;
    next = closing + 1;
  }
  line.resize(kept - line.data());
  return line;
}

}  // namespace decolor
