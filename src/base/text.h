#pragma once

#include <cstddef>
#include <string>

namespace decolor {

/// The program's texts, compared byte by byte: CP437 on the screen, names in the bytes given.
using Text = std::string;

/// Longest text the program builds; a longer join is error 15.
inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace decolor
