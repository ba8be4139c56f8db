#pragma once

#include <string>

#include "screen/console.h"

namespace decolor {

/// The 80 character bytes of one console row, for comparing whole rows at once.
inline std::string rowText(const Console& console, int row) {
  std::string text;
  for (int column = 1; column <= Console::kColumns; ++column) {
    text += static_cast<char>(console.cell(row, column).character);
  }
  return text;
}

/// A text padded with blanks to a full row.
inline std::string paddedRow(std::string text) {
  text.resize(Console::kColumns, ' ');
  return text;
}

/// Records what the console asked of its device.
struct FakeDevice : ConsoleDevice {
  ScreenPosition startCursor() override {
    ++startAsks;
    return start;
  }
  void bell() override { ++bells; }
  void discardKeys() override { ++discards; }
  void changed() override { ++changes; }
  ScreenPosition start;
  int startAsks = 0;
  int bells = 0;
  int discards = 0;
  int changes = 0;
};

}  // namespace decolor
