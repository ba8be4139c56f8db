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
    const auto* closing =
        static_cast<const char*>(std::memchr(opening + 1, '@', end - opening - 1));
    if (closing == nullptr) break;
    next = closing + 1;
  }
  return {room.data(), kept};
}

}  // namespace decolor
