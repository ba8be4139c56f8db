#pragma once

#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace decolor::testing {

/// The report row that an error stop writes to standard error when there is no terminal.
inline std::string errorReport(int number, int location) {
  return "Error " + std::to_string(number) + "  at pgm-ctr: " + std::to_string(location) + " \n";
}

/// Runs the built decolor in the current directory with no terminal; without COMSPEC, so a
/// "/D" run starts the bundled interpreter.
inline ProgramResult runDecolor(std::vector<std::string> arguments, ProgramOptions options = {}) {
  options.environment.insert(options.environment.begin(), "COMSPEC");
  return runProgram(DECOLOR_PROGRAM, std::move(arguments), options);
}

}  // namespace decolor::testing
