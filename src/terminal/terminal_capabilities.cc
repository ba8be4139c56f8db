#include "terminal/terminal_capabilities.h"

#include <cctype>

#include "base/cp437.h"

namespace decolor {
namespace {

// Stand-ins for the glyphs of bytes 0-31: the nearest ASCII shape of each symbol.
constexpr std::string_view kLowStandIns = " oo*****#o#*****><|!PS-|^v><L-^v";

// Stand-ins for bytes 128-255: accented letters lose their accents, box lines become + - = |,
// shades and blocks become #.
constexpr std::string_view kHighStandIns =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

static_assert(kLowStandIns.size() == 32 && kHighStandIns.size() == 128);

char asciiStandIn(std::uint8_t byte) {
  if (byte < 32) return kLowStandIns[byte];
  if (byte == 127) return '^';
  if (byte > 127) return kHighStandIns[byte - 128];
  return static_cast<char>(byte);
}

}  // namespace

bool codesetIsUtf8(std::string_view codeset) {
  std::string letters;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      letters.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return letters == "utf8";
}

void appendGlyph(std::string& out, std::uint8_t byte, GlyphEncoding encoding) {
  if (encoding == GlyphEncoding::Utf8) {
    appendUtf8(out, cp437ToUnicode(byte));
  } else {
    out.push_back(asciiStandIn(byte));
  }
}

}  // namespace decolor
