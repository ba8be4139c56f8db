/*
 * Checks that commandTail joins the words after the program name with single blanks and leaves
 * bytes outside ASCII unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_tail.h"

namespace decolor {
namespace {

Text tailOf(std::vector<std::string> words) {
  words.insert(words.begin(), "decolor");
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change once they are taken.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return commandTail(static_cast<int>(words.size()), argv.data());
}

TEST(CommandTailTest, TheWordsAreJoinedWithOneBlankAndTakenAsTyped) {
  EXPECT_EQ(tailOf({}), "");
  EXPECT_EQ(tailOf({"two", "words"}), "two words");
  EXPECT_EQ(tailOf({"", "x", ""}), " x ");
  EXPECT_EQ(tailOf({"\xC3\xA9.txt", "caf\xE9"}), "\xC3\xA9.txt caf\xE9");
}

}  // namespace
}  // namespace decolor
