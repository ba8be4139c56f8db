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

/// The end of the line after the report row: the number's meaning and the number.
inline std::string causeEnd(const std::string& meaning, int number) {
  return meaning + " (error " + std::to_string(number) + ")\n";
}

/// All that an error stop writes to standard error when there is no terminal: the report row,
/// then "decolor: ", the file and the meaning (`fileAndMeaning`, as "MENU.BBS: file not found")
/// and the number.
inline std::string errorReport(int number, int location, const std::string& fileAndMeaning) {
  return reportRow(number, location) + "decolor: " + causeEnd(fileAndMeaning, number);
}

/// Runs the built decolor in the current directory with no terminal; without COMSPEC, so a
/// "/D" run starts the bundled interpreter.
inline ProgramResult runDecolor(std::vector<std::string> arguments, ProgramOptions options = {}) {
  options.environment.insert(options.environment.begin(), "COMSPEC");
  return runProgram(DECOLOR_PROGRAM, std::move(arguments), options);
}

}  // namespace decolor::testing
