#include "base/trim_blanks.h"

#include <gtest/gtest.h>

namespace decolor {
namespace {

using namespace std::string_literals;

TEST(TrimBlanksTest, RemovesBlanksAndNulsFromBothEndsOnly) {
  struct Case {
    Text input;
    Text expected;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"\0 \0"s, ""},
      {"  a.txt  ", "a.txt"},
      {"\0a b\0"s, "a b"},
      {"\tX\t", "\tX\t"},    // tabs are not padding
      {" \x01Y ", "\x01Y"},  // nor are other control bytes
      {"a  b", "a  b"},      // inner blanks belong to the text
  };
  for (const Case& c : cases) {
    Text text = c.input;
    trimBlanks(text);
    EXPECT_EQ(text, c.expected) << "input of " << c.input.size() << " bytes";
  }
}

}  // namespace
}  // namespace decolor
