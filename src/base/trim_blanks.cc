#include "base/trim_blanks.h"

namespace decolor {
namespace {

bool isPadding(char byte) { return byte == ' ' || byte == '\0'; }

}  // namespace

void trimBlanks(Text& text) {
  std::size_t end = text.size();
  while (end > 0 && isPadding(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && isPadding(text[begin])) ++begin;
  // In place: trimming needs no memory.
  text.erase(end);
  text.erase(0, begin);
}

}  // namespace decolor
