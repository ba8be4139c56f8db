/*
 * Pins down how a number is read from the start of a text: blanks before it are skipped, reading
 * stops at the first character that does not fit, and a text without a number gives 0. Two tables
 * feed one parameterized test with short and longer texts. A separate test covers very long input,
 * where overflow, underflow and running time matter.
 */
#include "dirmode/parse_leading_number.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ostream>

#include "base/text.h"

namespace decolor {
namespace {

struct NumberCase {
  Text text;
  double value;
};

// Shows the text escaped, so that cases with tabs, line feeds or a NUL can be told apart in the
// output.
void PrintTo(const NumberCase& number, std::ostream* out) {
  *out << ::testing::PrintToString(number.text);
}

class ParseLeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseLeadingNumberTest, ReadsTheLeadingNumber) {
  // Allows a difference of a few units in the last place, as decimal fractions such as 0.15 have
  // no exact double.
  EXPECT_DOUBLE_EQ(parseLeadingNumber(GetParam().text), GetParam().value)
      << "\"" << GetParam().text << "\"";
}

// The rules on texts of up to two characters, then on size fields and longer texts.
INSTANTIATE_TEST_SUITE_P(
    ShortTexts, ParseLeadingNumberTest,
    ::testing::Values(NumberCase{"07", 7}, NumberCase{" 5", 5}, NumberCase{"5 ", 5},
                      NumberCase{"10", 10}, NumberCase{"00", 0}, NumberCase{"  ", 0},
                      NumberCase{"", 0}, NumberCase{"R>", 0}, NumberCase{"-1", -1},
                      NumberCase{"1-", 1}, NumberCase{"+5", 5}, NumberCase{".5", 0.5},
                      NumberCase{"5E", 0}, NumberCase{"&7", 7}, NumberCase{"&H", 0},
                      NumberCase{"&8", 0}, NumberCase{"&&", 0}, NumberCase{"5.", 5},
                      NumberCase{"+.", 0}, NumberCase{"5e", 0}, NumberCase{"5D", 0},
                      NumberCase{"\t3", 3}, NumberCase{"\n3", 3},
                      NumberCase{Text(1, '\0') + "5", 0}, NumberCase{"<D", 0}));

// An exponent mark without digits makes the whole result 0, so "7E+" is not 7. After "&" the base
// is octal unless a letter sets it: "&19" stops at the 9 and gives 1, and "&b102" reads binary 10,
// which is 2.
INSTANTIATE_TEST_SUITE_P(
    LongerTexts, ParseLeadingNumberTest,
    ::testing::Values(NumberCase{"     1200", 1200}, NumberCase{"123456789", 123456789},
                      NumberCase{"    <DIR>", 0}, NumberCase{" \t\n 42 rest", 42},
                      NumberCase{"1.2.3", 1.2}, NumberCase{"-0.25", -0.25}, NumberCase{"1E3", 1000},
                      NumberCase{"1.5e-1", 0.15}, NumberCase{"2D+2", 200}, NumberCase{"7E+", 0},
                      NumberCase{"7E-x", 0}, NumberCase{"&H1f", 31}, NumberCase{"&o17", 15},
                      NumberCase{"&Q17", 15}, NumberCase{"&b102", 2}, NumberCase{"&19", 1},
                      NumberCase{"& 7", 0}, NumberCase{"0.000125", 0.000125},
                      NumberCase{"00012", 12}));

// Texts far longer than a size field: no crash, a sensible value, and linear time.
TEST(ParseLeadingNumberLongTextTest, HandlesTextsOfTheLongestLength) {
  const Text digits(kMaxTextLength, '9');
  EXPECT_TRUE(std::isinf(parseLeadingNumber(digits)));
  EXPECT_DOUBLE_EQ(parseLeadingNumber("1" + Text(30, '0')), 1e30);
  EXPECT_NEAR(parseLeadingNumber("0." + Text(30, '0') + "5"), 5e-31, 1e-40);
  // The prefix counts towards the length, hence the minus 2. An exponent of this many digits fits
  // no built-in integer type, yet must still end as infinity.
  EXPECT_EQ(parseLeadingNumber("1E" + Text(kMaxTextLength - 2, '9')), INFINITY);
  EXPECT_EQ(parseLeadingNumber("1E-" + Text(kMaxTextLength - 3, '9')), 0);
  // A zero mantissa must win over the huge exponent; multiplying 0 by infinity would give NaN.
  EXPECT_EQ(parseLeadingNumber("0E" + Text(kMaxTextLength - 2, '9')), 0);
  EXPECT_EQ(parseLeadingNumber(Text(kMaxTextLength - 1, ' ') + "3"), 3);
  EXPECT_TRUE(std::isinf(parseLeadingNumber("&H" + Text(kMaxTextLength - 2, 'F'))));

  const auto start = std::chrono::steady_clock::now();
  // The text has 32,001 characters, so 100 passes read about 3.2 million. Work growing with the
  // square of the length would take about a billion steps a pass and miss the limit.
  const Text mixed = Text(16000, '7') + "." + Text(16000, '7');
  for (int i = 0; i < 100; ++i) parseLeadingNumber(mixed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace decolor
