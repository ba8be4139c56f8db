#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "run_error_of.h"

namespace decolor {
namespace {

TEST(CommandTailTest, TypedTextBecomesCp437WhenItFits) {
  struct Case {
    std::string typed;
    Text tail;
  } cases[] = {
      {"", ""},
      {" menu.bbs", " menu.bbs"},
      {"\xC3\xA9.txt", "\x82.txt"},                      // é typed in UTF-8 is CP437 130
      {"\xE2\x96\x91 \xCE\xA3", "\xB0 \xE4"},            // ░ Σ
      {"\xE2\x82\xAC\xC3\xA9", "\xE2\x82\xAC\xC3\xA9"},  // € has no CP437 form: raw
      {"\x82\xFF", "\x82\xFF"},                          // not UTF-8: raw
  };
  for (const Case& c : cases)
    EXPECT_EQ(typedTail(c.typed, Location::CommandTail), c.tail) << c.typed;
}

TEST(CommandTailTest, LongestTextIsTheLimit) {
  EXPECT_EQ(typedTail(std::string(kMaxTextLength, 'a'), Location::CommandTail).size(),
            kMaxTextLength);
  // The limit holds for the CP437 text: two UTF-8 bytes of é are one byte.
  std::string accents;
  for (std::size_t i = 0; i < kMaxTextLength; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(typedTail(accents, Location::CommandTail), std::string(kMaxTextLength, '\x82'));
  EXPECT_TRUE(isRunError(
      runErrorOf([] { typedTail(std::string(kMaxTextLength + 1, 'a'), Location::FileName); }),
      ErrorNumber::StringTooLong, Location::FileName));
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
