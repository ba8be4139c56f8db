/*
 * Checks the choices that depend on the kind of terminal: whether a type name means colours,
 * whether a codeset name means UTF-8, and which bytes stand for a CP437 character in each
 * encoding. The first two are tables of names with near misses among them. The glyph tests go
 * through one helper that turns the appending call into a returned string.
 */
#include "terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <string>

namespace decolor {
namespace {

// "vt100" beside "vt1000" rules out a plain prefix match, and an empty name counts as a terminal
// with colours.
TEST(TerminalCapabilities, TheTypesWithoutColoursAreKnownByName) {
  const struct {
    const char* term;
    ColourSupport colours;
  } cases[] = {
      {"xterm-mono", ColourSupport::Monochrome},
      {"vt100", ColourSupport::Monochrome},
      {"vt220-8", ColourSupport::Monochrome},
      {"linux-m", ColourSupport::Monochrome},
      {"vt52", ColourSupport::Monochrome},
      {"xterm", ColourSupport::Colours},
      {"xterm-256color", ColourSupport::Colours},
      {"vt1000", ColourSupport::Colours},
      {"screen", ColourSupport::Colours},
      {"tmux-256color", ColourSupport::Colours},
      {"", ColourSupport::Colours},
  };
  for (const auto& c : cases) EXPECT_EQ(coloursOfTerm(c.term), c.colours) << c.term;
}

// The hyphen and the case of the letters may vary, but "UTF-16" shows that the number must match.
TEST(TerminalCapabilities, RecognisesTheNamesOfUtf8) {
  const struct {
    const char* codeset;
    bool utf8;
  } cases[] = {
      {"UTF-8", true},       {"utf8", true},    {"UTF8", true}, {"ANSI_X3.4-1968", false},
      {"ISO-8859-1", false}, {"UTF-16", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(codesetIsUtf8(c.codeset), c.utf8) << c.codeset;
}

std::string glyph(std::uint8_t byte, GlyphEncoding encoding) {
  std::string out;
  appendGlyph(out, byte, encoding);
  return out;
}

TEST(TerminalCapabilities, ShowsCp437AsUtf8) {
  EXPECT_EQ(glyph(0xC9, GlyphEncoding::Utf8), "\u2554");  // box corner
  EXPECT_EQ(glyph(0x01, GlyphEncoding::Utf8), "\u263A");  // control bytes are glyphs too
  EXPECT_EQ(glyph(0x00, GlyphEncoding::Utf8), " ");
  EXPECT_EQ(glyph('A', GlyphEncoding::Utf8), "A");
}

TEST(TerminalCapabilities, AsciiStandInsArePrintableAndKeepTheShapes) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string shown = glyph(static_cast<std::uint8_t>(byte), GlyphEncoding::Ascii);
    // Fatal, because shown[0] is read next; one byte for each character also keeps the columns
    // aligned.
    ASSERT_EQ(shown.size(), 1u) << byte;
    EXPECT_GE(shown[0], 32) << byte;
    EXPECT_LE(shown[0], 126) << byte;
    if (byte >= 32 && byte <= 126) {
      EXPECT_EQ(shown[0], byte);
    }
  }
  // Bytes outside printable ASCII get a look-alike: 0xC9, a box corner, becomes '+', and 0x82
  // becomes a plain 'e'.
  const struct {
    std::uint8_t byte;
    char shown;
  } shapes[] = {{0xC9, '+'}, {0xCD, '='}, {0xBB, '+'}, {0xBA, '|'}, {0xC4, '-'},
                {0xDB, '#'}, {0x82, 'e'}, {0x9A, 'U'}, {0x00, ' '}, {0xFF, ' '}};
  for (const auto& s : shapes)
    EXPECT_EQ(glyph(s.byte, GlyphEncoding::Ascii)[0], s.shown) << int(s.byte);
}

}  // namespace
}  // namespace decolor
