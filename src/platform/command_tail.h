#pragma once

#include "base/location.h"
#include "base/text.h"

namespace decolor {

/// The command tail DOS would pass: the words after the program's name joined with one blank,
/// in CP437 when they are UTF-8 whose every character has a CP437 form, else as raw bytes.
/// A tail longer than the longest text raises 15 at `at`, and so does memory running out (14).
Text commandTail(int argc, char** argv, Location at);

}  // namespace decolor
