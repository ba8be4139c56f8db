#include "screen/help_screen.h"

#include <array>

#include "base/run_error.h"

namespace decolor {

namespace {

struct HelpRow {
  const char* text;
  int emptyRowsAfter;  // rows left empty by a bare line break, without a write
};

// Rows 1-23; row 7 is written as an empty text, the other empty rows are bare line breaks.
constexpr std::array<HelpRow, 17> kRows{{
    {"                         WELCOME TO DECOLOR!!", 0},
    {"  This little program is for sysops of Wildcat V3.0+ to allow the", 0},
    {"  Wildcat color codes (@0F@) to be removed from display files restoring", 0},
    {"  the original text.  It is simple to use.  It allows 3 options:", 1},
    {"  1. Type the file name of the file to be converted on the command line:", 0},
    {"", 0},
    {"     DECOLOR filename.ext    <--- convert only filename.ext", 1},
    {"  2. Type the name of a FILE LIST you have in ACSII text format BUT include", 0},
    {"     an @ before its name: i.e. if your list is named MYFILES.LST then type:", 1},
    {"     DECOLOR @myfiles.lst    <--- myfiles.lst contains the files to convert", 1},
    {"  3. Just add the parameter  /D  to converted all files in the directory:", 1},
    {"     DECOLOR /D              <--- this excludes .EXE,.COM,.ZIP, and .ARC files", 1},
    {"  In each case your original file(s) will remain intact and the output", 0},
    {"  file(s) created will all have the same names EXCEPT they will have an", 0},
    {"  @ before their names: i.e. FILE.HLP will be named @FILE.HLP.", 0},
    {"  DECOLOR for " DECOLOR_HOST_NAME " removes Wildcat colour codes from display files.", 0},
    {"  Names are matched without regard to case; copies are created in capitals.", 0},
}};

constexpr const char* kLastRow = "  Press Ctrl+C to stop a run.";

}  // namespace

void showHelp(Console& console) {
  // The screen is one step, with one place in the report; its rows are written from where they
  // lie, and take no memory.
  runStep(Location::HelpScreen, nullptr, [&] {
    console.clearScreen();
    for (const HelpRow& row : kRows) {
      console.writeText(row.text);
      console.endLine();
      for (int n = 0; n < row.emptyRowsAfter; ++n) console.endLine();
    }
    // Row 24 ends without a line break, so nothing scrolls and row 1 stays on screen.
    console.writeText(kLastRow);
  });
}

}  // namespace decolor
