#pragma once

#include <cstdint>

#include "base/text.h"

namespace decolor {

/// The capital of a CP437 byte: a-z and the seven accented lower-case letters the DOS
/// upper-casing knows; every other byte is its own capital.
std::uint8_t upperCaseByte(std::uint8_t byte);

/// A text with every byte replaced by its capital, as the argument is normalised.
Text upperCase(Text text);

/// A text with only a-z put in capitals: the letters DOS capitalises in a file name it is given.
Text asciiUpperCase(Text text);

}  // namespace decolor
