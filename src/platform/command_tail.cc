#include "platform/command_tail.h"

#include "base/error_number.h"
#include "base/run_error.h"
#include "platform/cp437.h"

namespace decolor {
namespace {

// A terminal types UTF-8; the program thinks in CP437. Anything that does not fit goes as typed.
Text toCp437(const std::string& typed) {
  const auto codePoints = decodeUtf8(typed);
  if (!codePoints) return typed;
  Text converted;
  for (const char32_t codePoint : *codePoints) {
    const auto byte = unicodeToCp437(codePoint);
    if (!byte) return typed;
    converted.push_back(static_cast<char>(*byte));
  }
  return converted;
}

}  // namespace

Text commandTail(int argc, char** argv, Location at) {
  Text tail = runStep(at, nullptr, [&] {
    std::string typed;
    for (int word = 1; word < argc; ++word) {
      if (word > 1) typed.push_back(' ');
      typed += argv[word];
    }
    return toCp437(typed);
  });
  if (tail.size() > kMaxTextLength) throw RunError(ErrorNumber::StringTooLong, at);
  return tail;
}

}  // namespace decolor
