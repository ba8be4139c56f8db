#include "platform/command_tail.h"

#include "base/cp437.h"
#include "base/error_number.h"
#include "base/run_error.h"

namespace decolor {

Text typedTail(const std::string& typed) {
  // Kept as typed: a name must reach the file system in the bytes the user gave it.
  if (typed.size() > kMaxTextLength) throw RunError(ErrorNumber::StringTooLong);
  return typed;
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
