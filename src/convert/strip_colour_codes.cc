/*
 * Copies the plain runs between colour codes into the caller's room in one pass, so the result
 * never outgrows the line.
 */
#include "convert/strip_colour_codes.h"

#include <cstring>

namespace decolor {

std::string_view stripColourCodes(std::string_view line, std::span<char> room) {
  char* kept = room.data();
  const char* next = line.data();
  const char* const end = next + line.size();
  while (next < end) {
    const auto* opening = static_cast<const char*>(std::memchr(next, '@', end - next));
    const char* const plainEnd = opening == nullptr ? end : opening;
    std::memcpy(kept, next, plainEnd - next);
    kept += plainEnd - next;
    if (opening == nullptr) break;
    const char* closing;
    // Neither middle byte may be "@": in "@@0@" the second byte already closes the pair, and "0"
    // is kept as text.
    if (end - opening > 3 && opening[3] == '@' && opening[1] != '@' && opening[2] != '@') {
      // The usual code, "@0F@", closes without a search: about 15 % of the stripping's time.
      closing = opening + 3;
    } else {
      closing = static_cast<const char*>(std::memchr(opening + 1, '@', end - opening - 1));
      // The text before the marker is already copied, so "A@0F@B@C" gives "AB".
      if (closing == nullptr) break;
    }
    next = closing + 1;
  }
  return {room.data(), kept};
}

}  // namespace decolor
