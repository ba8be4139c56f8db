#pragma once

#include <cstddef>
#include <string>

namespace decolor {

/// The program's texts: CP437 bytes, compared byte by byte; host encodings stay in platform/.
using Text = std::string;

/// Longest text the program builds; a longer join is error 15.
inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace decolor
