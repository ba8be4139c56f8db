#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/console.h"

namespace decolor::testing {

/// What an 80x25 PC screen shows: a CP437 character and a PC attribute in every cell, blanks in
/// light grey on black where nothing else was written.
struct PcScreen {
  std::array<std::array<Cell, Console::kColumns>, Console::kRows> cells{};
  /// Writes the CP437 bytes `text` from (row, column), counted from 1, in `attribute`.
  void write(int row, int column, std::string_view text, std::uint8_t attribute);
  /// The cell at (row, column), counted from 1.
  const Cell& at(int row, int column) const { return cells[row - 1][column - 1]; }
};

/// A whole run on a clean 80x25 screen: the files it finds, its argument, its exit code, the
/// screen it leaves and where the cursor is left for the shell's prompt: the row below the lowest
/// row the run showed anything on.
struct ScreenRun {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;
  std::string argument;  ///< empty: the program is run without one
  int exitCode = 0;
  PcScreen screen;
  ScreenPosition prompt;
};

/// The runs that every host shows alike, cell for cell: the help screen, a single file, an empty
/// file, a name too long for its field, a missing file's report, a list and an empty list. `host`
/// is the system that the credit lines name ("Linux", "Windows").
std::vector<ScreenRun> screenRuns(std::string_view host);

}  // namespace decolor::testing
