#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_error_of.h"

namespace decolor {
namespace {

Text tailOf(std::vector<std::string> words) {
  words.insert(words.begin(), "decolor");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return commandTail(static_cast<int>(words.size()), argv.data(), Location::CommandTail);
}

TEST(CommandTailTest, JoinsTheWordsInCp437WhenTheyFit) {
  struct Case {
    std::vector<std::string> words;
    Text tail;
  } cases[] = {
      {{}, ""},
      {{"menu.bbs"}, "menu.bbs"},
      {{"two", "words"}, "two words"},
      {{"", "x", ""}, " x "},
      {{"\xC3\xA9.txt"}, "\x82.txt"},                      // é typed in UTF-8 is CP437 130
      {{"\xE2\x96\x91", "\xCE\xA3"}, "\xB0 \xE4"},         // ░ Σ
      {{"\xE2\x82\xAC\xC3\xA9"}, "\xE2\x82\xAC\xC3\xA9"},  // € has no CP437 form: raw
      {{"\x82\xFF"}, "\x82\xFF"},                          // not UTF-8: raw
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tailOf(c.words), c.tail);
  }
}

TEST(CommandTailTest, LongestTextIsTheLimit) {
  EXPECT_EQ(tailOf({std::string(kMaxTextLength, 'a')}).size(), kMaxTextLength);
  // The limit holds for the CP437 text: two UTF-8 bytes of é are one byte.
  std::string accents;
  for (std::size_t i = 0; i < kMaxTextLength; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(tailOf({accents}), std::string(kMaxTextLength, '\x82'));
  EXPECT_TRUE(isRunError(runErrorOf([] {
                           tailOf({std::string(kMaxTextLength, 'a'), ""});
                         }),
                         ErrorNumber::StringTooLong, Location::CommandTail));
}

}  // namespace
}  // namespace decolor
