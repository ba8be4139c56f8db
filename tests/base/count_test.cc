/*
 * Checks that Count stops at kLimit instead of passing it, whether the value comes from
 * construction or from increments.
 */
#include "base/count.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace decolor {
namespace {

constexpr std::int64_t kLimit = 16777216;

TEST(CountTest, ConstructionKeepsValuesUpToTheLimitAndStopsThere) {
  struct Case {
    std::int64_t given;
    std::int64_t kept;
  };
  // The values step across the limit one by one; 1 << 40 has only zeros in its low 32 bits, so
  // narrowing it before the comparison would give 0.
  const Case cases[] = {
      {0, 0},
      {1, 1},
      {kLimit - 1, kLimit - 1},
      {kLimit, kLimit},
      {kLimit + 1, kLimit},
      {std::int64_t{1} << 40, kLimit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Count(c.given).value(), c.kept) << "constructed from " << c.given;
  }
  EXPECT_EQ(Count().value(), 0);
}

TEST(CountTest, GrowsByOneBelowTheLimitAndNotPastIt) {
  // Starting two below the limit makes the second increment land exactly on it.
  Count count(kLimit - 2);
  EXPECT_EQ((++count).value(), kLimit - 1);
  EXPECT_EQ((++count).value(), kLimit);
  EXPECT_EQ((++count).value(), kLimit) << "a count that has reached the limit grows no further";
  ++count;
  EXPECT_EQ(count.value(), kLimit);

  Count fromZero;
  for (int step = 0; step < 1000; ++step) ++fromZero;
  EXPECT_EQ(fromZero.value(), 1000);
}

}  // namespace
}  // namespace decolor
