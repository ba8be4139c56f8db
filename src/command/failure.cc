/*
 * Packs a failure into a RunError to throw, and turns one that main catches into a single line of
 * text without its newline.
 */
#include "command/failure.h"

#include <utility>

namespace decolor::command {

RunError failure(ErrorNumber number, std::optional<std::string> subject, std::string words) {
  RunError error(number);
  error.fileName = std::move(subject);
  error.detail = std::move(words);
  return error;
}

std::string failureLine(const RunError& error) {
  std::string line = "decolor-cmd: ";
  if (error.fileName) line += *error.fileName + ": ";
  // Words that are set win even when empty; the number then shows only as exit status.
  if (error.detail) return line + *error.detail;
  return line + std::string(errorMeaning(error.errorNumber)) + " (error " +
         std::to_string(static_cast<int>(error.errorNumber)) + ")";
}

}  // namespace decolor::command
