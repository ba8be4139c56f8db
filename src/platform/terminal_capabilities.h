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

/// The encoding the user's locale (LC_ALL, LC_CTYPE, LANG) asks for; ASCII when it is not UTF-8
/// or cannot be set. Leaves the program's own locale as it was. POSIX hosts; the Windows console
/// takes UTF-16, which holds every glyph.
GlyphEncoding glyphEncodingFromLocale();

/// Appends the bytes that show the CP437 `byte` on a terminal of that encoding.
void appendGlyph(std::string& out, std::uint8_t byte, GlyphEncoding encoding);

}  // namespace decolor
