/*
 * Fills numbers into the table's control codes at run time, and checks the table's order and
 * parameter counts at compile time.
 */
#include "terminal/terminal_codes.h"

namespace decolor {
namespace {

constexpr int kMaxParameters = 2;

// Each entry where its code looks for it, with no more parameters than appendTerminalCode takes.
constexpr bool wellFormed() {
  for (std::size_t i = 0; i < kTerminalCodes.size(); ++i) {
    if (static_cast<std::size_t>(kTerminalCodes[i].code) != i) return false;
    int parameters = 0;
    for (std::size_t at = kTerminalCodes[i].bytes.find("%d"); at != std::string_view::npos;
         at = kTerminalCodes[i].bytes.find("%d", at + 2)) {
      ++parameters;
    }
    // Keeps `parameters[next++]` below inside its array: an entry with a third "%d" stops the
    // build.
    if (parameters > kMaxParameters) return false;
  }
  return true;
}
static_assert(wellFormed());

}  // namespace

void appendTerminalCode(std::string& out, TerminalCode code, int first, int second) {
  const std::string_view bytes = terminalCode(code);
  const int parameters[kMaxParameters] = {first, second};
  std::size_t next = 0;
  std::size_t start = 0;
  // CursorTo with 5 and 12 appends ESC [, 5, a semicolon and 12 here; the H is left for the append
  // after the loop, which copies a code without "%d" whole.
  for (std::size_t at = bytes.find("%d"); at != std::string_view::npos;
       at = bytes.find("%d", start)) {
    out.append(bytes.substr(start, at - start));
    out += std::to_string(parameters[next++]);
    start = at + 2;
  }
  out.append(bytes.substr(start));
}

}  // namespace decolor
