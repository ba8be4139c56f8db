/*
 * Narrows a view from both ends; the in-place form turns that view into two erasures.
 */
#include "base/trim_blanks.h"

namespace decolor {
namespace {

bool isPadding(char byte) { return byte == ' ' || byte == '\0'; }

}  // namespace

void trimBlanks(Text& text) {
  const std::string_view kept = withoutBlanks(text);
  // 1 for " ab "; 0 when all is padding.
  const auto begin = static_cast<std::size_t>(kept.data() - text.data());
  // In place: trimming needs no memory.
  text.erase(begin + kept.size());
  // Front last: removing it earlier would shift the tail's offset.
  text.erase(0, begin);
}

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && isPadding(text.back())) text.remove_suffix(1);
  while (!text.empty() && isPadding(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace decolor
