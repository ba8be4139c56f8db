#include "base/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace decolor {
namespace {

// Telling UTF-8 and decoding it must agree byte for byte: one decides how a name reaches the
// host, the other folds it for a case-blind look-up.
TEST(Utf8Test, TellsAndDecodesTheSameBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::optional<std::u32string> codePoints;
  } cases[] = {
      {"empty", "", U""},
      {"ASCII", "MENU.BBS", U"MENU.BBS"},
      {"two bytes", "\xC3\xA9.TXT", U"\u00E9.TXT"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"CP437 letter", "\x82T.TXT", std::nullopt},
      {"cut short at the end", "A\xE2\x82", std::nullopt},
      {"lead without follower", "\xC3\x41", std::nullopt},
      {"lone follower", "\x80", std::nullopt},
      {"overlong two bytes", "\xC0\xAF", std::nullopt},
      {"overlong three bytes", "\xE0\x80\xAF", std::nullopt},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"past Unicode", "\xF4\x90\x80\x80", std::nullopt},
      {"no such lead", "\xFF", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(isUtf8(c.bytes), c.codePoints.has_value());
    EXPECT_EQ(decodeUtf8(c.bytes), c.codePoints);
  }
}

}  // namespace
}  // namespace decolor
