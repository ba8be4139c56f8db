#pragma once

#include <string>
#include <string_view>

namespace decolor {

/// The UTF-16 form Windows takes names and console text in, of a UTF-8 text (the host form that
/// the program's CP437 texts are turned into); bytes that are not UTF-8 become U+FFFD.
std::wstring wideFromUtf8(std::string_view utf8);

/// The UTF-8 form of a UTF-16 text from Windows; an unpaired surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view wide);

}  // namespace decolor
