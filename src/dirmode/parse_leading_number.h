#pragma once

#include <string_view>

namespace decolor {

/// Reads the number a text begins with, the way the listing's size field is judged: leading
/// blanks, tabs and line feeds skipped, "&" numbers in base 8 ("&H" 16, "&O"/"&Q" 8, "&B" 2),
/// otherwise a signed decimal with an optional exponent; anything after it is ignored and a
/// text that holds no number gives 0.
double parseLeadingNumber(std::string_view text);

}  // namespace decolor
