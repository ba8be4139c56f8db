#pragma once

#include <cstdint>

#include "base/text.h"

namespace decolor {

/// The capital of a CP437 byte: a-z and the seven accented lower-case letters the DOS
/// upper-casing knows; every other byte is its own capital.
std::uint8_t upperCaseByte(std::uint8_t byte);

/// A text with every byte replaced by its capital, as the argument is normalised.
Text upperCase(Text text);

/// A text with only the letters a to z in capitals, as the file services hand names over.
Text upperCaseAscii(Text text);

}  // namespace decolor
