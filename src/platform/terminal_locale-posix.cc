#include <langinfo.h>

#include <clocale>
#include <string>

#include "platform/terminal_capabilities.h"

namespace decolor {

GlyphEncoding glyphEncodingFromLocale() {
  // Only the character set is asked for; the program's own LC_CTYPE stays as it was.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  GlyphEncoding encoding = GlyphEncoding::Ascii;
  if (std::setlocale(LC_CTYPE, "") != nullptr && codesetIsUtf8(nl_langinfo(CODESET))) {
    encoding = GlyphEncoding::Utf8;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return encoding;
}

}  // namespace decolor
