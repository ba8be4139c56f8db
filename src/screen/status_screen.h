#pragma once

#include "base/count.h"
#include "base/text.h"
#include "screen/console.h"

namespace decolor {

/// Clears the screen, draws the title and status boxes and shows the number of files to convert.
void showStatusFrame(Console& console, Count total);

/// Shows the number of the file about to be converted.
void showFileNumber(Console& console, Count number);

/// Blanks the name field and shows the name of the file about to be converted.
void showFileName(Console& console, const Text& name);

/// Shows the number of the line just read; runs once per converted line, so it stays minimal.
void showLineNumber(Console& console, Count number);

}  // namespace decolor
