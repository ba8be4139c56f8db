/*
 * Pins how a name is cut into its parts, in order, with their bytes unchanged.
 */
#include "names/name_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace decolor {
namespace {

TEST(SplitNamePartsTest, EitherSlashSeparatesAndEmptyPartsAreDropped) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(splitNameParts("MENU.BBS"), Parts{"MENU.BBS"});
  // The outer parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(splitNameParts("/SUB//DIR\\\\MENU.BBS/"), (Parts{"SUB", "DIR", "MENU.BBS"}));
  EXPECT_EQ(splitNameParts("..\\A"), (Parts{"..", "A"}));
  EXPECT_EQ(splitNameParts(""), Parts{});
  EXPECT_EQ(splitNameParts("/\\/"), Parts{});
}

}  // namespace
}  // namespace decolor
