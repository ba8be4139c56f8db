#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace decolor {

/// How CP437 glyphs reach the terminal: as their Unicode characters, or as ASCII stand-ins
/// for a terminal whose character set cannot show them.
enum class GlyphEncoding { Utf8, Ascii };

/// True for the names by which C libraries call UTF-8 ("UTF-8", "utf8", ...).
bool codesetIsUtf8(std::string_view codeset);

/// Appends the bytes that show the CP437 `byte` on a terminal of that encoding.
void appendGlyph(std::string& out, std::uint8_t byte, GlyphEncoding encoding);

}  // namespace decolor
