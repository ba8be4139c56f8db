#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace decolor {

/// The glyph a PC shows for a CP437 byte, as a Unicode code point (NUL shows as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);

/// The CP437 byte of a code point, if it has one; ASCII maps to itself.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

/// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t codePoint);

/// Whether bytes are valid UTF-8, told without decoding them: names are asked once or twice each.
bool isUtf8(std::string_view bytes);

/// The code points of a UTF-8 text, or nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);

/// The CP437 bytes of a UTF-8 text whose every character has a CP437 form, or nothing: how a
/// name typed on a UTF-8 system is shown on the PC's screen.
std::optional<std::string> cp437FromUtf8(std::string_view bytes);

}  // namespace decolor
