#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "run_error_of.h"

namespace decolor {
namespace {

// Whatever its encoding, the tail keeps the bytes it was typed in: converting it would change
// which file a name finds.
TEST(CommandTailTest, TypedTextKeepsItsBytes) {
  for (const std::string typed :
       {"", " menu.bbs", "\xC3\xA9.txt", "\xE2\x94\x9C\xE2\x8C\x90.TXT", "\xE2\x82\xAC\xC3\xA9",
        "caf\xE9.bbs", "MEN\x82.BBS", "\x82\xFF"}) {
    EXPECT_EQ(typedTail(typed), typed) << typed;
  }
}

TEST(CommandTailTest, LongestTextIsTheLimit) {
  EXPECT_EQ(typedTail(std::string(kMaxTextLength, 'a')).size(), kMaxTextLength);
  // The limit counts bytes: é typed in UTF-8 takes two.
  std::string accents;
  for (std::size_t i = 0; i < (kMaxTextLength + 1) / 2; ++i) accents += "\xC3\xA9";
  for (const std::string& tooLong : {std::string(kMaxTextLength + 1, 'a'), accents}) {
    EXPECT_TRUE(isRunError(runErrorOf([&] { typedTail(tooLong); }), ErrorNumber::StringTooLong));
  }
}

TEST(CommandTailTest, AWindowsCommandLineKeepsWhatFollowsTheProgramName) {
  struct Case {
    std::string_view commandLine;
    std::string_view tail;
  } cases[] = {
      {"decolor", ""},
      {"decolor menu.bbs", " menu.bbs"},
      {"decolor.exe   @LIST  ", "   @LIST  "},
      {"decolor\t/d", "\t/d"},
      {"\"C:\\Program Files\\decolor.exe\" menu.bbs", " menu.bbs"},
      {"\"C:\\decolor\"menu.bbs", "menu.bbs"},  // the quote alone ends the name
      {"\"C:\\no closing quote menu.bbs", ""},
      {"\"\" x", " x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textAfterProgramName(c.commandLine), c.tail) << c.commandLine;
}

}  // namespace
}  // namespace decolor
