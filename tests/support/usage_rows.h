#pragma once

#include <array>
#include <string>

namespace decolor::testing {

/// Rows 1-21 of the help screen as the user must see them, for the model and terminal tests.
inline const std::array<std::string, 21> kUsageRows = {
    "                         WELCOME TO DECOLOR!!",
    "  This little program is for sysops of Wildcat V3.0+ to allow the",
    "  Wildcat color codes (@0F@) to be removed from display files restoring",
    "  the original text.  It is simple to use.  It allows 3 options:",
    "",
    "  1. Type the file name of the file to be converted on the command line:",
    "",
    "     DECOLOR filename.ext    <--- convert only filename.ext",
    "",
    "  2. Type the name of a FILE LIST you have in ACSII text format BUT include",
    "     an @ before its name: i.e. if your list is named MYFILES.LST then type:",
    "",
    "     DECOLOR @myfiles.lst    <--- myfiles.lst contains the files to convert",
    "",
    "  3. Just add the parameter  /D  to converted all files in the directory:",
    "",
    "     DECOLOR /D              <--- this excludes .EXE,.COM,.ZIP, and .ARC files",
    "",
    "  In each case your original file(s) will remain intact and the output",
    "  file(s) created will all have the same names EXCEPT they will have an",
    "  @ before their names: i.e. FILE.HLP will be named @FILE.HLP.",
};

}  // namespace decolor::testing
