#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace decolor {

/// How CP437 glyphs reach the terminal: as their Unicode characters, or as ASCII stand-ins
/// for a terminal whose character set cannot show them.
enum class GlyphEncoding { Utf8, Ascii };

/// Whether a terminal shows colours, or only intensity, reverse video and blinking.
enum class ColourSupport { Colours, Monochrome };

/// What the terminal type `term` (TERM) shows: nothing but intensity and reverse video for the
/// types whose terminal descriptions have no colours (vt52, vt100, vt102, vt220, vt320 and vt420
/// and their variants, and the "-m" and "-mono" kinds such as xterm-mono); colours for any other.
/// A small table of names: the program reads no terminal description.
ColourSupport coloursOfTerm(std::string_view term);

/// True for the names by which C libraries call UTF-8 ("UTF-8", "utf8", ...).
bool codesetIsUtf8(std::string_view codeset);

/// Appends the bytes that show the CP437 `byte` on a terminal of that encoding.
void appendGlyph(std::string& out, std::uint8_t byte, GlyphEncoding encoding);

}  // namespace decolor
