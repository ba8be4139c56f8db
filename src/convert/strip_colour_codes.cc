#include "convert/strip_colour_codes.h"

#include <cstring>

namespace decolor {

void stripColourCodes(std::string_view line, Text& kept) {
  kept.clear();
  const char* next = line.data();
  const char* const end = next + line.size();
  while (next < end) {
    const auto* opening = static_cast<const char*>(std::memchr(next, '@', end - next));
    if (opening == nullptr) {
      kept.append(next, end);
      return;
    }
    kept.append(next, opening);
    const auto* closing =
        static_cast<const char*>(std::memchr(opening + 1, '@', end - opening - 1));
    if (closing == nullptr) return;
    next = closing + 1;
  }
}

}  // namespace decolor
