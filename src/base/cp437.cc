/*
 * Converts between CP437 bytes, Unicode code points and UTF-8. One 256-entry table serves both
 * directions: a byte indexes it to give its glyph, and a code point is searched for in its upper
 * half to give its byte. UTF-8 input passes through a single decoder that takes one character at a
 * time, so the validity check and the two conversions agree on what counts as valid. Failure is
 * all or nothing: one bad sequence, or one character without a CP437 byte, yields no result rather
 * than a partial text.
 */
#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace decolor {
namespace {

// What a PC shows for each byte; the control bytes have glyphs too, and NUL shows as a blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The code point that starts at `bytes[at]` and the number of bytes it takes; 0 bytes when they
// are not UTF-8 there (overlong forms, surrogates and values past Unicode are not).
std::size_t decodeOne(std::string_view bytes, std::size_t at, char32_t& codePoint) {
  // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
  // fail the range tests below.
  const auto lead = static_cast<std::uint8_t>(bytes[at]);
  std::size_t extra = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, codePoint = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, codePoint = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, codePoint = lead & 0x07, least = 0x10000;
  } else {
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF cannot start a character.
    return 0;
  }
  // `at + extra` is the index of the last byte needed, so a character cut off by the end of the
  // text is refused before the loop reads past it.
  if (at + extra >= bytes.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) | 0x29 =
    // 0xE9.
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // `least` is the smallest value that needs this length: C0 AF decodes to 0x2F, below 0x80, and
  // is refused. By now `codePoint` has been overwritten, so callers must test the length before
  // using it.
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return extra + 1;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint) {
  // Control codes keep their own value here, so this does not undo cp437ToUnicode for them: byte
  // 0x01 gives U+263A, but U+263A, found only in the lower half, gives nothing.
  if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
  // The upper half is searched only for non-ASCII input: names and command tails, never file data.
  const auto* begin = kGlyphs.begin() + 0x80;
  const auto* found = std::find(begin, kGlyphs.end(), codePoint);
  if (found == kGlyphs.end()) return std::nullopt;
  // The offset counts from the start of the whole table, not from where the search began, so it is
  // the byte itself: U+00E9 is found at 0x82.
  return static_cast<std::uint8_t>(found - kGlyphs.begin());
}

// Picks the shortest form by range, as decodeOne demands: U+2588 becomes E2 96 88. The code point
// is not checked, so a surrogate would come out as three bytes that decodeOne refuses.
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

bool isUtf8(std::string_view bytes) {
  char32_t codePoint;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = decodeOne(bytes, at, codePoint);
    if (length == 0) return false;
    // The length is at least 1 here, so the loop always moves on; an empty text never enters it
    // and counts as valid.
    at += length;
  }
  return true;
}

std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
  std::u32string out;
  char32_t codePoint;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = decodeOne(bytes, at, codePoint);
    if (length == 0) return std::nullopt;
    out.push_back(codePoint);
    at += length;
  }
  return out;
}

std::optional<std::string> cp437FromUtf8(std::string_view bytes) {
  // ASCII, the bytes of most names, is its own CP437 form: the screen shows a name for each file.
  if (std::ranges::all_of(bytes,
                          [](char byte) { return static_cast<std::uint8_t>(byte) < 0x80; })) {
    // An empty text also returns here, as an empty result rather than none.
    return std::string(bytes);
  }
  const std::optional<std::u32string> codePoints = decodeUtf8(bytes);
  if (!codePoints) return std::nullopt;
  std::string cp437;
  for (const char32_t codePoint : *codePoints) {
    const std::optional<std::uint8_t> byte = unicodeToCp437(codePoint);
    if (!byte) return std::nullopt;
    // One byte per character, so the result can be shorter than the UTF-8 text: C3 A9 becomes the
    // single byte 0x82.
    cp437.push_back(static_cast<char>(*byte));
  }
  return cp437;
}

}  // namespace decolor
