/*
 * Checks stripColourCodes in two ways: against a table of lines with known results, and against
 * keepOutsideSpans, a second implementation of the same rule, on random lines. Both go through one
 * helper that supplies the output room.
 */
#include "convert/strip_colour_codes.h"

#include <gtest/gtest.h>

#include <random>
#include <string_view>
#include <vector>

#include "marked_spans.h"

namespace decolor {
namespace {

using testing::keepOutsideSpans;

// The stripped line, from room of exactly the line's size, as little as it may be given.
Text stripped(std::string_view line) {
  // Stripping only removes bytes, so the line's own size is enough. The result is copied into a
  // Text before the room is freed.
  std::vector<char> room(line.size());
  return Text(stripColourCodes(line, room));
}

TEST(StripColourCodesTest, WorkedExamples) {
  struct Case {
    Text line;
    Text result;
  } cases[] = {
      {"AB@0F@CD", "ABCD"},
      {"@0F@Hello@07@", "Hello"},
      {"@0F@@1E@X", "X"},
      {"@07@ @0F@Menu@07@ ", " Menu "},
      {"A@@B", "AB"},
      {"@@X", "X"},
      {"A@B", "A"},
      {"AB@", "AB"},
      {"A@1@B@C", "AB"},
      {"x@@A@y", "xA"},
      {"@A@@B", ""},
      {"1@AB@2@CD", "12"},
      {"a@b@c@d@e", "ace"},
      {"@", ""},
      {"@@@", ""},
      {"@0F@", ""},
      {"Hello", "Hello"},
      {"", ""},
      {Text("\0\t\x80\xFF@\0\xFF@\x1A", 9), Text("\0\t\x80\xFF\x1A", 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stripped(c.line), c.result) << c.line;
  }
}

TEST(StripColourCodesTest, AgreesWithAlternatingMarkersOnGeneratedLines) {
  // Three of the ten entries are "@", so markers are frequent and often adjacent. The NUL is a
  // listed byte, not a terminator, so sizeof counts ten and the highest index is 9.
  const char alphabet[] = {'@', '@', '@', 'A', '0', ' ', '\t', '\0', '\x80', '\xFF'};
  std::mt19937 random(20260101);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  for (int round = 0; round < 20000; ++round) {
    Text line(length(random), ' ');
    for (char& byte : line) byte = alphabet[pick(random)];
    ASSERT_EQ(stripped(line), keepOutsideSpans(line)) << ::testing::PrintToString(line);
  }
}

}  // namespace
}  // namespace decolor
