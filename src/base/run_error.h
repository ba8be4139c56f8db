#pragma once

#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "base/error_number.h"
#include "base/location.h"
#include "base/text.h"

namespace decolor {

/// The one failure of a run: raised where an operation fails and caught only at the top, which
/// writes the error report and ends the program.
class RunError : public std::exception {
 public:
  /// An operation's failure: the step it runs in (see runStep) says where.
  explicit RunError(ErrorNumber number) : errorNumber(number) {}
  RunError(ErrorNumber number, Location location) : errorNumber(number), location(location) {}

  /// A short description for logs and test failures; the report itself shows only the numbers.
  const char* what() const noexcept override { return "decolor run error"; }

  ErrorNumber errorNumber;
  /// Unknown until the innermost step it is raised in sets it.
  Location location = Location::Unknown;
  /// The file the failing step was working on, in the bytes the program named it by, so that a
  /// run without a screen can say which file failed; none for a step that handles no file.
  std::optional<Text> fileName;
  /// The cause in words, for the line on standard error in place of the number's meaning, where
  /// that alone would mislead or say too little (see failureBecause); none for most.
  std::optional<Text> cause;
  /// What the number alone does not say and the user can act on (the list's lines end in LF
  /// only, a line of it is empty), for the line on standard error; none for most.
  std::optional<Text> detail;
};

/// Error `number` with the reason the operation failed: its cause reads as the number's meaning,
/// ": " and the reason ("access refused: a read-only file"), the form every failure with a
/// reason takes.
RunError failureBecause(ErrorNumber number, std::string_view reason);

/// Gives a failure raised inside the step at `at` on `fileName` that place, unless a step inside
/// it gave one already (see runStep).
void placeFailure(RunError& error, Location at, const Text* fileName);
/// Raises error 14 at `at` on `fileName`, for memory that ran out in that step (see runStep).
[[noreturn]] void raiseOutOfMemory(Location at, const Text* fileName);

/// Runs `step`, one step of the run at `at` on the file `fileName` (nullptr: a step that handles
/// no file): a RunError from it is given `at` and the file's name unless a step inside it gave
/// them already, and memory running out in it becomes error 14 at `at`, so that every failure
/// names the step in hand while the operations below it raise only the error number.
template <typename Step>
decltype(auto) runStep(Location at, const Text* fileName, Step&& step) {
  // The handlers' work is out of line, so that a step on the per-line path costs its caller no
  // stack frame: no RunError is made here.
  try {
    return std::forward<Step>(step)();
  } catch (RunError& error) {
    placeFailure(error, at, fileName);
    throw;
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory(at, fileName);
  }
}

/// The user's break (Ctrl+C, or SIGTERM/SIGHUP): not an error; it ends the run through the
/// normal end sequence without a report, and the process then ends by that signal.
struct UserBreak {};

}  // namespace decolor
