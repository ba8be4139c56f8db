/*
 * Builds run errors with a cause in words, and supplies the place and file name for runStep's
 * catch handlers.
 */
#include "base/run_error.h"

namespace decolor {

RunError failureBecause(ErrorNumber number, std::string_view reason) {
  RunError error(number);
  error.cause = Text(errorMeaning(number)) + ": " + Text(reason);
  return error;
}

void placeFailure(RunError& error, Location at, const Text* fileName) {
  if (error.location == Location::Unknown) error.location = at;
  // Checked apart from the location, so when an inner step has no file, an outer step can still
  // add its name.
  if (fileName != nullptr && !error.fileName) error.fileName = *fileName;
}

void raiseOutOfMemory(Location at, const Text* fileName) {
  RunError error(ErrorNumber::OutOfStringSpace, at);
  if (fileName != nullptr) error.fileName = *fileName;
  throw error;
}

}  // namespace decolor
