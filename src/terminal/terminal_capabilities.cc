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

// The monochrome terminal families, each also with a variant after a dash (vt100-am, vt220-8).
constexpr std::string_view kMonochromeFamilies[] = {"vt52",  "vt100", "vt102",
                                                    "vt220", "vt320", "vt420"};

bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

ColourSupport coloursOfTerm(std::string_view term) {
  if (endsWith(term, "-m") || endsWith(term, "-mono")) return ColourSupport::Monochrome;
  for (std::string_view family : kMonochromeFamilies) {
    if (term.substr(0, family.size()) == family &&
        (term.size() == family.size() || term[family.size()] == '-')) {
      return ColourSupport::Monochrome;
    }
  }
  return ColourSupport::Colours;
}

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
