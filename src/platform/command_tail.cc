#include "platform/command_tail.h"

#include "base/cp437.h"
#include "base/error_number.h"
#include "base/run_error.h"

namespace decolor {

Text typedTail(const std::string& typed, Location at) {
  // A terminal types UTF-8; the program thinks in CP437. Anything that does not fit goes as typed.
  Text tail;
  if (const auto codePoints = decodeUtf8(typed)) {
    for (const char32_t codePoint : *codePoints) {
      const auto byte = unicodeToCp437(codePoint);
      if (!byte) {
        tail = typed;
        break;
      }
      tail.push_back(static_cast<char>(*byte));
    }
  } else {
    tail = typed;
  }
  if (tail.size() > kMaxTextLength) throw RunError(ErrorNumber::StringTooLong, at);
  return tail;
}

std::string_view textAfterProgramName(std::string_view commandLine) {
  if (commandLine.starts_with('"')) {
    const std::size_t closing = commandLine.find('"', 1);
    return closing == std::string_view::npos ? std::string_view() : commandLine.substr(closing + 1);
  }
  const std::size_t blank = commandLine.find_first_of(" \t");
  return blank == std::string_view::npos ? std::string_view() : commandLine.substr(blank);
}

}  // namespace decolor
