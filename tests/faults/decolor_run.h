#pragma once

#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace decolor::testing {

/// The report row that an error stop writes to standard error when there is no terminal.
inline std::string reportRow(int number, int location) {
  return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(location) + " \n";
}

/// The words the README's table gives an error number, for the numbers these tests meet.
inline std::string meaningOf(int number) {
  switch (number) {
    case 53: return "file not found";
    case 61: return "disk full";
    case 64: return "bad file name";
    case 67: return "too many files open";
    case 70: return "disk write-protected";
    case 75: return "access refused";
    case 76: return "path not found";
    default: return "(no words for " + std::to_string(number) + " in the tests)";
  }
}

/// The end of the line after the report row: the number's meaning, the reason when there is
/// one, and the number.
inline std::string causeEnd(int number, const std::string& reason = "") {
  return meaningOf(number) + (reason.empty() ? "" : ": " + reason) + " (error " +
         std::to_string(number) + ")\n";
}

/// The reasons a refusal (75) gives, in the program's words.
inline const std::string kIsADirectory = "a directory";
inline const std::string kNotARegularFile = "not a regular file";
inline const std::string kReadOnly = "a read-only file";
inline const std::string kHardLink = "a hard link: the file has another name too";
inline const std::string kSymbolicLink =
    "a symbolic link, which the run never follows to a file of its own";

/// All that an error stop writes to standard error when there is no terminal: the report row,
/// then "decolor: ", the file the failing step worked on (none for a step without one), the
/// number's meaning, the reason when there is one, and the number.
inline std::string errorReport(int number, int location, const std::string& file = "",
                               const std::string& reason = "") {
  return reportRow(number, location) + "decolor: " + (file.empty() ? "" : file + ": ") +
         causeEnd(number, reason);
}

/// Runs the built decolor in the current directory with no terminal; without COMSPEC, so a
/// "/D" run starts the bundled interpreter.
inline ProgramResult runDecolor(std::vector<std::string> arguments, ProgramOptions options = {}) {
  options.environment.insert(options.environment.begin(), "COMSPEC");
  return runProgram(DECOLOR_PROGRAM, std::move(arguments), options);
}

}  // namespace decolor::testing
